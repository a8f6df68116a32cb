#pragma once
// A sound: float samples in [-1, 1], mono or interleaved stereo, at its own sample rate (the mixer
// resamples). Immutable once made; shared by every source that plays it (AudioClipPtr).
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 44100;

    // channels must be 1 or 2 and sampleRate > 0 (otherwise logged and taken as mono / 44.1 kHz);
    // non-finite samples are logged and replaced by 0; a trailing half frame is dropped.
    AudioClip(std::string name, std::vector<float> samples, int channels = 1,
              int sampleRate = kDefaultSampleRate);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int frames() const { return static_cast<int>(samples_.size()) / channels_; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
    const std::vector<float>& samples() const { return samples_; }
    // Sample of `frame` on `channel` (a mono clip answers for both); 0 outside the clip.
    float sample(int frame, int channel) const;

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_ = 1;
    int sampleRate_ = kDefaultSampleRate;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
