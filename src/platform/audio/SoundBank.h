#pragma once
// The game's sounds, synthesised at start (nothing recorded ships with the game).
//
// Names: "footstep", "hit", "wood_crash", "car_crash", "human_cry", "animal_cow", "animal_sheep",
// "animal_bear", "animal_stag", "animal_zebra", "animal_dino", "roar", "level_complete",
// "level_fail", "time_up", "button_click". Every clip is mono 44.1 kHz, at most 3 s, peaks at or
// below 0.8, starts and ends at silence (no clicks), and is the same on every run and machine.
// The jingles ("level_complete", "level_fail", "time_up") are short melodies.
#include "platform/audio/AudioClip.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SoundBank {
public:
    // Knows every clip; each is synthesised when first asked for (all of them take a few tens of
    // milliseconds, and the menu wants only the click).
    SoundBank();

    // The bank of the run, built on first use and never freed.
    static const SoundBank& shared();

    // Null, with a log line, for an unknown name.
    AudioClipPtr clip(std::string_view name) const;
    bool has(std::string_view name) const;
    // Every name, in the order above.
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
    mutable std::mutex mutex_;                 // clips are made on any thread that asks
    mutable std::vector<AudioClipPtr> clips_;  // null until asked for
};

}  // namespace engine
