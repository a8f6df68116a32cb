#pragma once
// A toast: a short text over everything for a few seconds of real time (it keeps counting while
// the game is paused or an advert holds game time). A new toast replaces the one showing. Every
// toast is also written to the log as "toast: TEXT", so headless runs and tests can see it.
#include <string>

namespace engine::services {

void showToast(std::string text, float seconds = 2.0f);
// The text of the toast on screen, or "" when none is showing.
std::string currentToast();

}  // namespace engine::services
