#pragma once
// The look shared by the menu's pages and the play scene's HUD and pages: one palette and the
// framed, rounded panel both draw their pages on.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/DesignScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace content::ui_style {

inline const glm::vec4 kDim{0.02f, 0.03f, 0.06f, 0.66f};  // the backdrop behind a page
inline const glm::vec4 kPanel{0.09f, 0.13f, 0.22f, 0.96f};
inline const glm::vec4 kPanelEdge{0.98f, 0.76f, 0.18f, 1.0f};
inline const glm::vec4 kBar{0.05f, 0.07f, 0.12f, 0.75f};  // the backs of counters and bars
inline const glm::vec4 kGo{0.22f, 0.68f, 0.30f, 1.0f};
inline const glm::vec4 kWarn{0.85f, 0.42f, 0.12f, 1.0f};
inline const glm::vec4 kCalm{0.20f, 0.45f, 0.80f, 1.0f};
inline const glm::vec4 kQuiet{0.34f, 0.37f, 0.45f, 1.0f};
inline const glm::vec4 kVideo{0.62f, 0.25f, 0.75f, 1.0f};
inline const glm::vec4 kWhite{1.0f};
inline const glm::vec4 kGold{1.0f, 0.84f, 0.25f, 1.0f};
inline const glm::vec4 kSoft{0.86f, 0.89f, 0.95f, 1.0f};

// The frame drawn around a panel, canvas units on each side.
inline constexpr float kPanelFrame = 6.0f;

// A rounded panel of `size` at `pos` from the centre of `parent`, in a gold frame: the objects
// `name` + "Edge" (the frame, drawn first) and `name` (the panel, returned).
engine::GameObject* framedPanel(engine::GameObject* parent, const std::string& name, glm::vec2 pos,
                                glm::vec2 size);

// Gives a panel made by framedPanel, and its frame, a new size (their pictures drawn for it).
void sizeFramedPanel(engine::GameObject* panel, glm::vec2 size);

// The pages are laid out for a 1280 x 800 screen; on a screen taller than wide for this one, so
// that a portrait player gets panels, text and buttons of a comfortable size instead of the
// landscape layout shrunk to the screen's width. Pages too wide for it stand their parts one
// above the other there (ShapeLayout).
inline constexpr glm::vec2 kPortraitDesign = engine::portraitDesignScreen();

// A screen taller than wide.
bool portraitScreen();

// Gives `canvas` (an object with a Canvas) the portrait design beside the landscape one, both
// scaled to fit the screen whole.
void fitBothShapes(engine::GameObject* canvas);

// Where an element stands on a portrait screen: its anchors at one point of the parent (the
// pivot there too unless given), its position from there and its size.
struct Placement {
    glm::vec2 anchor{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};  // zero: the size it has
    bool keepY = false;    // only x is placed: the element slides up and down on its own (a drawer)
    glm::vec2 pivot{-1.0f};  // negative: at the anchor
};

// Places elements as they were built on a landscape screen and at their portrait placement on a
// tall one, switching whenever the screen's shape changes (a phone turned, a browser window
// resized). An element that is being animated (a page sliding in) is left to its animation and
// placed when it stops. Lives on a canvas object, which is always active.
class ShapeLayout : public engine::Cloneable<ShapeLayout, engine::Behaviour> {
  public:
    // `o` (anchored at one point of its parent) keeps its current placement on landscape screens
    // and takes `portrait` on tall ones.
    void add(engine::GameObject* o, const Placement& portrait);
    // A framed panel (framedPanel) moved with its frame to `pos` from the centre, and given
    // `size` there unless it is zero.
    void addPanel(engine::GameObject* panel, glm::vec2 pos, glm::vec2 size = glm::vec2(0.0f));
    // A framed panel that takes `size` on a tall screen (and keeps its place).
    void resizePanel(engine::GameObject* panel, glm::vec2 size);
    // Called with true on a tall screen and false on a wide one whenever the shape changes (and
    // at the first look), for what a placement cannot say (a list's scroll range).
    std::vector<std::function<void(bool portrait)>> onShape;

    // Puts everything where the current screen wants it (done each frame on its own).
    void apply();

  protected:
    void onUpdate() override;

  private:
    struct Entry {
        engine::Ref<engine::GameObject> object;
        Placement landscape, portrait;
    };
    std::vector<Entry> entries_;
    int shape_ = -1;  // 0 wide, 1 tall, -1 not looked yet
};

// The ShapeLayout of `canvas`, made on first use.
ShapeLayout* shapeLayout(engine::GameObject* canvas);

}  // namespace content::ui_style
