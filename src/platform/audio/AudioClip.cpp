/*
 * Repairs the channel count, rate and sample data once, in the constructor, so that playback can
 * index whole frames and divide by both numbers unchecked.
 */
#include "platform/audio/AudioClip.h"

#include "platform/core/Log.h"

#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {
    if (channels_ != 1 && channels_ != 2) {
        logWarning(strCat("AudioClip \"", name_, "\": ", channels_, " channels unsupported; read as mono"));
        channels_ = 1;
    }
    if (sampleRate_ <= 0) {
        logWarning(strCat("AudioClip \"", name_, "\": sample rate ", sampleRate_, " invalid; using 44100"));
        sampleRate_ = kDefaultSampleRate;
    }
    // This needs the corrected channel count. With at most two channels only one sample can be
    // left over: 7 stereo samples become 6, which is 3 frames.
    if (samples_.size() % static_cast<size_t>(channels_) != 0) samples_.pop_back();
    int bad = 0;
    for (float& s : samples_)
        if (!std::isfinite(s)) {
            s = 0.0f;
            ++bad;
        }
    if (bad > 0) logWarning(strCat("AudioClip \"", name_, "\": ", bad, " non-finite samples replaced by silence"));
}

float AudioClip::sample(int frame, int channel) const {
    if (frame < 0 || frame >= frames()) return 0.0f;
    // Any positive channel means right: in a stereo clip, frame 3 on channel 1 reads samples_[7].
    const int ch = channels_ == 1 ? 0 : (channel > 0 ? 1 : 0);
    return samples_[static_cast<size_t>(frame) * static_cast<size_t>(channels_) + static_cast<size_t>(ch)];
}

}  // namespace engine
