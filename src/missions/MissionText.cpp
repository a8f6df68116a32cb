/*
 * Formats numbers as zero-padded text; clockText builds on twoDigits.
 */
#include "missions/MissionText.h"

#include <cstdlib>

std::string twoDigits(int value) {
    const bool negative = value < 0;
    // Widened before the sign flips, because the smallest int has no positive counterpart in int.
    std::string digits =
        std::to_string(negative ? -static_cast<long long>(value) : static_cast<long long>(value));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string clockText(int totalSeconds) {
    return twoDigits(totalSeconds / 60) + " : " + twoDigits(totalSeconds % 60);
}
