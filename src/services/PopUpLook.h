#pragma once
// The look of the game's own pop-ups on the overlay (rating, sharing): a dark card with a gold
// title, a coin chip for the reward and the slide-in from above.
#include <glm/glm.hpp>
#include <string>

namespace engine {
class GameObject;
}

namespace popup {

inline constexpr glm::vec4 kCard{0.12f, 0.14f, 0.18f, 0.98f};
inline constexpr glm::vec4 kTitle{1.0f, 0.84f, 0.25f, 1.0f};
inline constexpr glm::vec4 kBody{0.86f, 0.88f, 0.92f, 1.0f};
inline constexpr glm::vec4 kHint{0.56f, 0.60f, 0.66f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.78f, 0.18f, 1.0f};
inline constexpr glm::vec4 kStarEmpty{0.30f, 0.33f, 0.39f, 1.0f};

// A centred card of `size` units under `panel`, with a gold rim.
engine::GameObject* popupCard(engine::GameObject* panel, std::string name, glm::vec2 size);
// The "+N" coin chip at the card's top left; hidden until showReward gives it coins.
engine::GameObject* rewardChip(engine::GameObject* card);
// Shows the chip with "+coins", or hides it for 0 coins.
void showReward(engine::GameObject* chip, int coins);
// Puts the card at its local origin and slides it in from 1000 units above over 0.4 s (springy
// ease, real time: it also plays over a paused game).
void slideIn(engine::GameObject* card);

}  // namespace popup
