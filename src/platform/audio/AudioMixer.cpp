/*
 * Sums playing clips into interleaved stereo: play() adds a voice and its history record, mix()
 * renders the voices and then applies master gain and a limiter, and advance() moves the same
 * state on without rendering. Ended voices are only marked by finish(), and are erased after the
 * loops or by the next play(), so iteration over voices_ stays valid. The frame counter is set to
 * a voice's last frame before finish(), which stamps the record with time().
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kGlideSeconds = 0.005f;
// Gains move at a fixed rate, not for a fixed time: a change of 0.5 takes 2.5 ms, and one from 0
// to 4 takes 20 ms.
constexpr float kGlideStep = 1.0f / (kGlideSeconds * AudioMixer::kSampleRate);  // full scale per frame
constexpr float kLimitKnee = 0.9f;

// The min and max stop the last step from overshooting, so the gain lands exactly on its target.
float glide(float now, float target) {
    if (now < target) return std::min(target, now + kGlideStep);
    if (now > target) return std::max(target, now - kGlideStep);
    return now;
}

// Identity below the knee, then a tanh curve that approaches 1 without passing it.
float limit(float x) {
    if (!std::isfinite(x)) return 0.0f;
    const float a = std::abs(x);
    if (a <= kLimitKnee) return x;
    // The curve leaves the knee with slope 1, so there is no kink: an input of 1.0 gives about
    // 0.976, and 1.2 gives about 0.9995.
    const float y = kLimitKnee + (1.0f - kLimitKnee) * std::tanh((a - kLimitKnee) / (1.0f - kLimitKnee));
    return std::copysign(std::min(y, 1.0f), x);
}

// The pitch floor above zero keeps every voice moving through its clip, so a one-pass voice does
// end.
VoiceSettings sanitize(VoiceSettings s) {
    s.volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 4.0f) : 0.0f;
    s.pitch = std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.05f, 8.0f) : 1.0f;
    s.pan = std::isfinite(s.pan) ? std::clamp(s.pan, -1.0f, 1.0f) : 0.0f;
    return s;
}

}  // namespace

AudioMixer::Voice* AudioMixer::find(VoiceId id) {
    if (id == 0) return nullptr;
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::find(VoiceId id) const {
    if (id == 0) return nullptr;
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioMixer::targetGains(const Voice& v, float& l, float& r) const {
    // Balance: the centre plays both channels at full level; panning turns the far side down.
    const float pan = v.settings.pan;
    // With volume 1, pan 0.5 gives left 0.5 and right 1; pan -1 silences the right.
    l = v.settings.volume * std::min(1.0f, 1.0f - pan);
    r = v.settings.volume * std::min(1.0f, 1.0f + pan);
}

void AudioMixer::finish(Voice& v) {
    if (v.finished) return;
    v.finished = true;
    // Slots are running numbers, not indexes: with historyBase_ 10, slot 12 is history_[2]. A slot
    // below the base belongs to a record already dropped.
    if (v.historySlot >= historyBase_ && v.historySlot < historyBase_ + history_.size()) {
        PlayRecord& r = history_[v.historySlot - historyBase_];
        // A negative endTime means still open. A stopped voice keeps the time of its stop() call,
        // not the end of its fade.
        if (r.endTime < 0.0) r.endTime = time();
    }
}

AudioMixer::VoiceId AudioMixer::play(const AudioClipPtr& clip, const VoiceSettings& settings) {
    if (!clip || clip->frames() == 0) return 0;
    int live = 0;
    for (const Voice& v : voices_) live += v.finished ? 0 : 1;
    // Fading voices count towards the limit too. Voices are appended in order, so the first
    // unfinished one is the oldest; it is cut without a fade.
    if (live >= kMaxVoices) {
        for (Voice& v : voices_)
            if (!v.finished) {
                finish(v);
                break;
            }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });

    Voice v;
    v.id = nextId_++;
    // On wrap-around 0 is skipped, because it is the id that play() returns when nothing starts.
    if (nextId_ == 0) nextId_ = 1;
    v.clip = clip;
    v.settings = sanitize(settings);
    // Starting at the target gains lets the attack of the sound through without a glide from
    // silence.
    targetGains(v, v.gainL, v.gainR);

    PlayRecord rec;
    rec.clip = clip->name();
    rec.startTime = time();
    rec.volume = v.settings.volume;
    rec.pitch = v.settings.pitch;
    rec.loop = v.settings.loop;
    history_.push_back(std::move(rec));
    v.historySlot = historyNext_++;
    // The base moves with each dropped record, which keeps the slots held by voices matched to
    // their records.
    while (history_.size() > kHistorySize) {
        history_.pop_front();
        ++historyBase_;
    }
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

// Only requests the end: isPlaying() turns false at once, but the voice sounds on until mix() or
// advance() has run its fade.
void AudioMixer::stop(VoiceId id) {
    Voice* v = find(id);
    if (!v || v->finished || v->stopping) return;
    v->stopping = true;
    if (v->historySlot >= historyBase_ && v->historySlot < historyBase_ + history_.size()) {
        PlayRecord& r = history_[v->historySlot - historyBase_];
        if (r.endTime < 0.0) r.endTime = time();
    }
}

void AudioMixer::stopAll() {
    for (Voice& v : voices_) stop(v.id);
}

// Gains glide to the new values in mix(), while pitch applies in full from the next block. The
// record keeps its starting volume and pitch; only loop follows.
void AudioMixer::set(VoiceId id, const VoiceSettings& settings) {
    if (Voice* v = find(id)) {
        v->settings = sanitize(settings);
        if (v->historySlot >= historyBase_ && v->historySlot < historyBase_ + history_.size())
            history_[v->historySlot - historyBase_].loop = v->settings.loop;
    }
}

bool AudioMixer::isPlaying(VoiceId id) const {
    const Voice* v = find(id);
    return v && !v->finished && !v->stopping;
}

double AudioMixer::position(VoiceId id) const {
    const Voice* v = find(id);
    // The position counts clip frames, so the clip's own rate turns it into seconds of the clip,
    // whatever the pitch.
    return v ? v->pos / v->clip->sampleRate() : 0.0;
}

int AudioMixer::activeVoices() const {
    int n = 0;
    for (const Voice& v : voices_) n += (!v.finished && !v.stopping) ? 1 : 0;
    return n;
}

void AudioMixer::setMasterVolume(float v) { master_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : master_; }

std::vector<std::string> AudioMixer::playingClips() const {
    std::vector<std::string> out;
    for (const Voice& v : voices_)
        if (!v.finished && !v.stopping) out.push_back(v.clip->name());
    return out;
}

void AudioMixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    // Each ending voice moves framesMixed_ for its own time stamp, so later voices must count from
    // this saved value.
    const long long startFrame = framesMixed_;
    for (Voice& v : voices_) {
        if (v.finished) continue;
        const AudioClip& c = *v.clip;
        const int n = c.frames();
        const float* data = c.samples().data();
        const bool stereo = c.channels() == 2;
        // Clip frames per output frame: a clip at half the mixer's rate advances 0.5 at pitch 1.
        const double step = static_cast<double>(v.settings.pitch) * c.sampleRate() / kSampleRate;
        float tl = 0.0f, tr = 0.0f;
        targetGains(v, tl, tr);
        for (int i = 0; i < frames; ++i) {
            if (v.stopping) {
                v.fade -= kGlideStep;
                if (v.fade <= 0.0f) {
                    framesMixed_ = startFrame + i;
                    finish(v);
                    break;
                }
            }
            v.gainL = glide(v.gainL, tl);
            v.gainR = glide(v.gainR, tr);
            // Linear interpolation: position 2.25 takes 0.75 of frame 2 and 0.25 of frame 3. The
            // index stays below n because the end check below wraps or ends the voice after each
            // step.
            const int i0 = static_cast<int>(v.pos);
            const float frac = static_cast<float>(v.pos - i0);
            int i1 = i0 + 1;
            if (i1 >= n) i1 = v.settings.loop ? 0 : -1;  // past the end of a one-pass clip: silence
            float l, r;
            if (stereo) {
                const float a0 = data[2 * i0], b0 = data[2 * i0 + 1];
                const float a1 = i1 >= 0 ? data[2 * i1] : 0.0f, b1 = i1 >= 0 ? data[2 * i1 + 1] : 0.0f;
                l = a0 + (a1 - a0) * frac;
                r = b0 + (b1 - b0) * frac;
            } else {
                const float a0 = data[i0], a1 = i1 >= 0 ? data[i1] : 0.0f;
                l = r = a0 + (a1 - a0) * frac;
            }
            out[2 * i] += l * v.gainL * v.fade;
            out[2 * i + 1] += r * v.gainR * v.fade;
            v.pos += step;
            if (v.pos >= n) {
                if (v.settings.loop) {
                    // fmod, not one subtraction, since a step can exceed a short clip: with n 3,
                    // position 10 becomes 1.
                    v.pos = std::fmod(v.pos, static_cast<double>(n));
                } else {
                    // The frame just written counts as played, hence the + 1.
                    framesMixed_ = startFrame + i + 1;
                    finish(v);
                    break;
                }
            }
        }
    }
    // Runs after all voices are summed, because the limiter must see the whole mix.
    for (int i = 0; i < frames; ++i) {
        masterGain_ = glide(masterGain_, master_);
        out[2 * i] = limit(out[2 * i] * masterGain_);
        out[2 * i + 1] = limit(out[2 * i + 1] * masterGain_);
    }
    // Undoes the per-voice moves; time passes even when no voice plays.
    framesMixed_ = startFrame + frames;
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

// Works out each voice's end by arithmetic instead of stepping through frames. Voice and master
// gains jump straight to their targets.
void AudioMixer::advance(int frames) {
    if (frames <= 0) return;
    const long long startFrame = framesMixed_;
    for (Voice& v : voices_) {
        if (v.finished) continue;
        const AudioClip& c = *v.clip;
        const double n = c.frames();
        const double step = static_cast<double>(v.settings.pitch) * c.sampleRate() / kSampleRate;
        float tl = 0.0f, tr = 0.0f;
        targetGains(v, tl, tr);
        v.gainL = tl;
        v.gainR = tr;
        // The frame at which mix() would end the voice, if it ends inside this span.
        long long endAt = -1;
        if (v.stopping) {
            // mix() lowers the fade before testing it, hence the - 1: a fade worth 3.5 steps runs
            // out on the fourth pass, at index 3.
            const long long fadeFrames = static_cast<long long>(std::ceil(v.fade / kGlideStep)) - 1;
            if (fadeFrames < frames) endAt = std::max(0LL, fadeFrames);
            else v.fade -= kGlideStep * static_cast<float>(frames);
        }
        if (!v.settings.loop && step > 0.0) {
            // From position 90 of 100 with step 4, 2.5 rounds up to 3 frames (94, 98, 102). If a
            // fade is running too, the earlier end wins.
            const long long passFrames = static_cast<long long>(std::ceil((n - v.pos) / step));
            if (passFrames <= frames && (endAt < 0 || passFrames < endAt)) endAt = std::max(1LL, passFrames);
        }
        if (endAt >= 0) {
            framesMixed_ = startFrame + endAt;
            finish(v);
            continue;
        }
        v.pos += step * frames;
        // The wrap serves looping voices; a one-pass voice that reaches n has been ended above.
        if (v.pos >= n) v.pos = std::fmod(v.pos, n);
    }
    masterGain_ = master_;
    framesMixed_ = startFrame + frames;
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

}  // namespace engine
