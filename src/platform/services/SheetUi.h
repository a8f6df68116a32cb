#pragma once
// The look shared by the stand-ins' panels (adverts, sheets, store and share pages): rounded
// cards, one type scale, buttons of at least 64 units, on the overlay layers' 1280 x 800 Expand
// canvas (the whole design rectangle is on screen at every shape; extra room is on one side).
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "platform/core/DesignScreen.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/UiTypes.h"

namespace engine {
class GameObject;
class Object;
}  // namespace engine

namespace engine::services::sheet {

inline constexpr glm::vec4 kCard{0.97f, 0.97f, 0.98f, 1.0f};
inline constexpr glm::vec4 kCardDark{0.12f, 0.14f, 0.18f, 1.0f};
inline constexpr glm::vec4 kInk{0.11f, 0.12f, 0.15f, 1.0f};
inline constexpr glm::vec4 kMuted{0.38f, 0.41f, 0.47f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kAccent{0.16f, 0.52f, 0.96f, 1.0f};
inline constexpr glm::vec4 kGreen{0.18f, 0.68f, 0.36f, 1.0f};
inline constexpr glm::vec4 kRed{0.86f, 0.27f, 0.24f, 1.0f};
inline constexpr glm::vec4 kAdYellow{0.99f, 0.78f, 0.16f, 1.0f};
inline constexpr glm::vec4 kField{0.90f, 0.91f, 0.93f, 1.0f};

inline constexpr float kButtonHeight = 84.0f;  // above the 64-unit touch minimum

enum class Style { Primary, Secondary, Quiet, Danger, Good };

// Where a panel lays out its content: a root of the design size, placed on the
// layer and scaled to fit it. Wide and square screens get the 1280 x 800 design at scale 1; tall
// ones (portrait) an 800 x 1280 design scaled up to the screen's width, so type stays readable.
struct Layout {
    GameObject* root = nullptr;
    bool tall = false;
    glm::vec2 size = designScreen();
    // Picks the landscape or the portrait value.
    template <typename T>
    T pick(T wide, T narrow) const {
        return tall ? narrow : wide;
    }
};
// `anchorY`: 0 puts the content at the bottom of the layer, 0.5 in the middle, 1 at the top.
Layout layoutRoot(GameObject* panel, float anchorY = 0.5f);

// A rounded rectangle picture for a box of `size` canvas units (corners keep their shape).
Sprite roundedBox(glm::vec2 size, float radius);
GameObject* card(GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                 glm::vec4 color = kCard, float radius = 28.0f);
GameObject* label(GameObject* parent, std::string name, std::string text, int fontSize, glm::vec2 anchor,
                  glm::vec2 position, glm::vec2 size, TextAnchor align = TextAnchor::MiddleLeft,
                  glm::vec4 color = kInk, bool bold = false);
// A labelled button; `onClick` runs while `owner` lives.
GameObject* button(GameObject* parent, std::string name, std::string text, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, Style style, Object* owner,
                   std::function<void()> onClick);
// A round icon-style close button ("X") of 80 units.
GameObject* closeButton(GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                        Object* owner, std::function<void()> onClick, bool onDark = false);
// On a narrow (portrait) screen the Expand canvas is much taller than wide and a centred card
// comes out small: this grows `card` (every frame, as the screen may turn) to up to 94% of the
// screen's width, never past `maxScale` nor 90% of its height (a card wider than that is brought
// down to it). On landscape screens it stays 1.
void growOnNarrowScreens(GameObject* card, float maxScale = 1.5f);

// The yellow "Ad" label adverts carry.
GameObject* adBadge(GameObject* parent, glm::vec2 anchor, glm::vec2 position);
// A round picture button with an icon, of `size` units (at least 64).
GameObject* iconButton(GameObject* parent, std::string name, Icon icon, glm::vec2 anchor, glm::vec2 position,
                       float size, glm::vec4 fill, glm::vec4 ink, Object* owner,
                       std::function<void()> onClick);

// When nobody is at the window (see Answer.h), `answer` runs once, a moment after the panel
// opened, with what the setting "answer" says (Accept or Cancel).
void answerWhenNobodyIs(GameObject* panel, std::function<void(bool accept)> answer);

}  // namespace engine::services::sheet
