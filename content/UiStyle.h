#pragma once
// The look shared by the menu's pages and the play scene's HUD and pages: one palette and the
// framed, rounded panel both draw their pages on.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/GameObject.h"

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

}  // namespace content::ui_style
