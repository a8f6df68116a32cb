#pragma once
// Small text helpers shared by the countdown, the briefing and the HUD.
#include <string>

// A number as at least two digits, zero-padded ("03", "20", "100"); negatives keep their sign.
std::string twoDigits(int value);
// "MM : SS" for a whole number of seconds (minutes are not capped at 59).
std::string clockText(int totalSeconds);
