#pragma once
// The software mixer: voices of clips mixed to float stereo at 44.1 kHz.
//
// A voice plays one clip with a volume, a stereo pan, a pitch (resampling with linear
// interpolation: pitch 2 plays an octave up in half the time) and a loop switch, all changeable
// while it plays (switching loop off lets the voice end at the end of its current pass). Volume
// and pan changes glide over a few milliseconds and stop() fades out over 5 ms, so nothing clicks.
// The sum goes through the master volume (the listener's) and a soft limiter: every output sample
// is in [-1, 1].
//
// Time is the audio time: frames mixed so far / 44100. Everything runs on the caller's thread
// (the audio system mixes on the main thread and queues to the device).
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace engine {

struct VoiceSettings {
    float volume = 1.0f;  // 0 to 4 (clamped)
    float pitch = 1.0f;   // 0.05 to 8 (clamped)
    bool loop = false;
    float pan = 0.0f;     // -1 left to 1 right (clamped); 0 plays a mono clip at full level on both
};

// One sound that was started: for tests and diagnostics.
struct PlayRecord {
    std::string clip;
    double startTime = 0.0;  // audio seconds
    double endTime = -1.0;   // audio seconds; < 0 while still playing
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
};

class AudioMixer {
public:
    using VoiceId = std::uint32_t;  // 0: no voice
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kMaxVoices = 64;
    static constexpr size_t kHistorySize = 256;

    AudioMixer() = default;

    // Starts a voice; 0 for a null or empty clip. When every voice is busy the oldest one stops.
    VoiceId play(const AudioClipPtr& clip, const VoiceSettings& settings);
    // Stops at once for isPlaying (the sound itself fades out over 5 ms). Unknown ids: nothing.
    void stop(VoiceId id);
    void stopAll();
    void set(VoiceId id, const VoiceSettings& settings);
    // Playing: started, not stopped, and not past the end of a non-looping clip.
    bool isPlaying(VoiceId id) const;
    // Seconds into the clip (at the clip's own rate); 0 for unknown ids.
    double position(VoiceId id) const;
    int activeVoices() const;

    // 0 mutes the mix; clamped to [0, 1].
    float masterVolume() const { return master_; }
    void setMasterVolume(float v);

    // Mixes `frames` stereo frames into out (interleaved L R, overwritten) and advances time.
    void mix(float* out, int frames);
    // Advances time by `frames` as mix() would, without making samples: voices move on, end,
    // loop and fade out at the same frames, and the history records the same start and end
    // times. For an output that is thrown away.
    void advance(int frames);
    double time() const { return static_cast<double>(framesMixed_) / kSampleRate; }

    // The last kHistorySize sounds started, oldest first.
    const std::deque<PlayRecord>& history() const { return history_; }
    // Names of the clips of the voices playing now, in start order.
    std::vector<std::string> playingClips() const;

private:
    struct Voice {
        VoiceId id = 0;
        AudioClipPtr clip;
        VoiceSettings settings;
        double pos = 0.0;        // source frames
        float gainL = 0.0f, gainR = 0.0f;  // current (gliding) channel gains
        bool stopping = false;   // fading out after stop()
        bool finished = false;   // reached the end (non-looping) or faded out
        float fade = 1.0f;       // stop fade, 1 to 0
        size_t historySlot = 0;  // sequence number of its history entry
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    void finish(Voice& v);
    void targetGains(const Voice& v, float& l, float& r) const;

    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    float master_ = 1.0f;
    float masterGain_ = 1.0f;  // gliding toward master_
    long long framesMixed_ = 0;
    std::deque<PlayRecord> history_;
    size_t historyBase_ = 0;  // sequence number of history_.front()
    size_t historyNext_ = 0;
};

}  // namespace engine
