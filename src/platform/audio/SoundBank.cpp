/*
 * Synthesises the sound effects in code and hands them out by name as shared clips. A recipe
 * starts from a silent buffer, adds layers with render(), voiced(), note() or its own loop, and
 * ends in finish(), which sets the level and silences the ends. kRecipes ties names to recipes,
 * and clip() runs one on the first request and keeps the result. Oscillators, filters and noise
 * carry state from sample to sample, so they have to be called once per sample, in order.
 */
#include "platform/audio/SoundBank.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>

// Every sound is built from a few oscillators, noise and filters, shaped by envelopes that start
// and end at silence. Randomness comes from a fixed-seed generator of our own, so the result is
// the same on every machine.

namespace engine {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kDefaultSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

using Buffer = std::vector<float>;

Buffer silence(float seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0f); }

// xorshift32: the same numbers everywhere.
class Noise {
public:
    // Zero is replaced because xorshift would stay at zero for ever.
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1u) {}
    float next() {  // uniform in [-1, 1)
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        // The top 24 bits fit a float exactly. Divided by 2^23 they lie in [0, 2), so the result
        // never rounds up to 1.
        return static_cast<float>(s_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    // Uses up one number of the sequence, so an added or moved call changes every later draw from
    // the same generator.
    float uniform(float lo, float hi) { return lo + (hi - lo) * (next() * 0.5f + 0.5f); }

private:
    std::uint32_t s_;
};

// One-pole low-pass.
class LowPass {
public:
    explicit LowPass(float cutoffHz) { setCutoff(cutoffHz); }
    // The share of the gap to the input that is closed per sample: near 0 for a low cutoff, near 1
    // for a high one. The clamp keeps it strictly between them. y_ is untouched, so the cutoff can
    // move during a sound without a jump.
    void setCutoff(float hz) { a_ = 1.0f - std::exp(-kTwoPi * std::clamp(hz, 10.0f, 20000.0f) / kRate); }
    float operator()(float x) { return y_ += a_ * (x - y_); }

private:
    float a_ = 1.0f, y_ = 0.0f;
};

// Band-pass biquad with 0 dB peak gain.
class BandPass {
public:
    BandPass(float centreHz, float q) { set(centreHz, q); }
    // A larger q gives a narrower band, and q must not be 0. The coefficients are divided by a0
    // here so that the per-sample step needs no division. This filter's middle input coefficient
    // is zero, which is why there is no b1_.
    void set(float centreHz, float q) {
        const float w = kTwoPi * std::clamp(centreHz, 20.0f, 18000.0f) / kRate;
        const float alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2.0f * std::cos(w) / a0;
        a2_ = (1.0f - alpha) / a0;
    }
    float operator()(float x) {
        const float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older value has to move first, or both slots would hold the newest sample.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    float b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Band-limited sawtooth (PolyBLEP), frequency changeable every sample.
class Saw {
public:
    float operator()(float hz) {
        // dt is the share of a cycle covered by one sample. Staying below 0.5 keeps the two
        // correction zones in blep() apart and lets a single subtraction wrap the phase.
        const float dt = std::clamp(hz / kRate, 0.0f, 0.45f);
        float y = 2.0f * phase_ - 1.0f;
        y -= blep(phase_, dt);
        phase_ += dt;
        if (phase_ >= 1.0f) phase_ -= 1.0f;
        return y;
    }

private:
    // The correction for the sawtooth's jump, non-zero only within one sample of the wrap. At
    // phase 0 the plain wave is -1 and this returns -1, so the output is 0, the middle of the
    // jump; just before the wrap, 1 - 1 gives 0 as well.
    static float blep(float t, float dt) {
        if (dt <= 0.0f) return 0.0f;
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }
    float phase_ = 0.0f;
};

// Sine with a running phase, so gliding frequencies stay smooth.
class Sine {
public:
    explicit Sine(float startPhase = 0.0f) : phase_(startPhase) {}
    float operator()(float hz) {
        const float y = std::sin(kTwoPi * phase_);
        // The phase counts cycles and advances by the current frequency, so a change of pitch
        // bends the wave instead of breaking it.
        phase_ += hz / kRate;
        // Keeping just the fraction stops the phase from growing and losing float precision.
        phase_ -= std::floor(phase_);
        return y;
    }

private:
    float phase_;
};

// An S-curve with zero slope at both ends, so ramps start and stop without a corner: 0.25 gives
// 0.0625 * 2.5 = 0.156, and 0.5 gives 0.5.
float smooth01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// 0 at t = 0, rising to 1 over `attack`, falling to 0 over the last `release` seconds of `length`.
float gate(float t, float length, float attack, float release) {
    // A zero attack or release skips its ramp and the division by it. With length 0.22 and release
    // 0.05 the fall starts at 0.17 s and is half done at 0.195 s. Ramps that overlap are
    // multiplied, so the level then stays below 1.
    const float a = attack > 0.0f ? smooth01(t / attack) : 1.0f;
    const float r = release > 0.0f ? smooth01((length - t) / release) : 1.0f;
    return a * r;
}

// Falls to about 37% after tau seconds and never quite reaches 0, which is why the recipes pair it
// with gate() or a closing fade.
float decay(float t, float tau) { return std::exp(-t / tau); }

// u is clamped, so a glide holds its end value: lerp(90, 45, t / 0.12) stays at 45 after 0.12 s.
float lerp(float a, float b, float u) { return a + (b - a) * std::clamp(u, 0.0f, 1.0f); }

// Twelve semitones double the frequency: 12 gives 880 Hz, -12 gives 220 Hz.
float noteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// Scales to `peak` and fades the first and last 2 ms so the clip starts and ends at exact silence.
Buffer finish(Buffer b, float peak) {
    float m = 0.0f;
    for (float s : b) m = std::max(m, std::abs(s));
    // An all-silent buffer has no peak to divide by and is left as it is.
    if (m > 0.0f)
        for (float& s : b) s *= peak / m;
    // At most half the buffer, so the two fades of a very short clip do not overlap.
    const size_t edge = std::min(b.size() / 2, static_cast<size_t>(0.002f * kRate));
    for (size_t i = 0; i < edge; ++i) {
        const float g = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(edge));
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
    // A one-sample buffer gets no fade at all, so the ends are also set directly.
    if (!b.empty()) {
        b.front() = 0.0f;
        b.back() = 0.0f;
    }
    return b;
}

// Adds f(t) to every sample.
template <typename F>
void render(Buffer& b, F&& f) {
    // f runs once per sample in rising time, which the stateful lambdas passed in rely on. Adding
    // rather than assigning lets several calls stack layers.
    for (size_t i = 0; i < b.size(); ++i) b[i] += f(static_cast<float>(i) / kRate);
}

// Adds a voiced sound: a sawtooth at pitch(t) through parallel formant band-passes.
struct Formant {
    // Gains matter only relative to each other, because finish() rescales the whole clip.
    float hz, q, gain;
};
// pitch and amp receive seconds since `start`, not since the start of the buffer. Both are called
// once per sample, so they may carry state. `breath` is the level of noise mixed into the
// sawtooth, and `seed` gives each sound its own noise.
template <typename Pitch, typename Amp>
void voiced(Buffer& b, float start, float length, Pitch&& pitch, const std::vector<Formant>& formants, Amp&& amp,
            float breath = 0.0f, std::uint32_t seed = 7) {
    Saw saw;
    Noise noise(seed);
    std::vector<BandPass> bands;
    for (const Formant& f : formants) bands.emplace_back(f.hz, f.q);
    LowPass soften(5000.0f);
    const size_t s0 = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    // A sound that would run past the buffer is cut at its end, not wrapped or grown.
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float src = saw(pitch(t)) + breath * noise.next();
        float y = 0.0f;
        for (size_t k = 0; k < bands.size(); ++k) y += bands[k](src) * formants[k].gain;
        // The envelope is applied after the filter. The other way round, the filter's tail would
        // still sound once the envelope had reached 0.
        b[s0 + i] += soften(y) * amp(t);
    }
}

// A tuned note: sine with a few harmonics, quick attack, exponential decay, released at its end.
void note(Buffer& b, float start, float length, float hz, float level, float tau,
          const std::vector<float>& harmonics = {1.0f, 0.3f, 0.12f}, float vibratoHz = 0.0f, float vibratoDepth = 0.0f) {
    // One oscillator per harmonic, since each keeps its own phase.
    std::vector<Sine> osc(harmonics.size());
    const size_t s0 = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    // Multiplying by this each sample follows exp(-t / tau) without calling exp() in the loop; tau
    // must be above 0.
    const float fall = std::exp(-1.0f / (tau * kRate));  // the decay, one sample's worth
    float env = level;
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        float f = hz;
        // The depth is a fraction of the pitch, and the wobble fades in over the first 0.2 s, so
        // the attack stays in tune.
        if (vibratoDepth != 0.0f) f *= 1.0f + vibratoDepth * std::sin(kTwoPi * vibratoHz * t) * smooth01(t / 0.2f);
        float y = 0.0f;
        for (size_t k = 0; k < harmonics.size(); ++k)
            if (harmonics[k] != 0.0f) y += harmonics[k] * osc[k](f * static_cast<float>(k + 1));
        // The gate closes at `length` however slow the decay is, so a note with a long tau still
        // ends in silence.
        b[s0 + i] += y * env * gate(t, length, 0.008f, 0.03f);
        env *= fall;
    }
}

// ---- the sounds ---------------------------------------------------------------------------------

Buffer footstep() {
    Buffer b = silence(0.22f);
    Sine thump;
    Noise noise(11);
    LowPass lp(600.0f);
    render(b, [&](float t) {
        // The body drops from 90 to 45 Hz in 0.12 s, while the noise below dies more than twice as
        // fast and colours only the start.
        const float body = thump(lerp(90.0f, 45.0f, t / 0.12f)) * decay(t, 0.05f);
        const float grit = lp(noise.next()) * decay(t, 0.02f) * 1.5f;
        return (body + grit) * gate(t, 0.22f, 0.003f, 0.05f);
    });
    return finish(std::move(b), 0.7f);
}

Buffer hit() {
    Buffer b = silence(0.35f);
    Sine punch;
    Noise noise(23);
    LowPass lp(2000.0f);
    BandPass snap(3000.0f, 2.0f);
    render(b, [&](float t) {
        // Drawn once and fed to both filters; a second draw would advance the generator and change
        // the sound.
        const float n = noise.next();
        const float y = punch(lerp(150.0f, 60.0f, t / 0.15f)) * decay(t, 0.08f) + lp(n) * decay(t, 0.03f) * 1.2f +
                        snap(n) * decay(t, 0.008f) * 0.8f;
        return y * gate(t, 0.35f, 0.002f, 0.08f);
    });
    return finish(std::move(b), 0.8f);
}

Buffer woodCrash() {
    const float len = 0.9f;
    Buffer b = silence(len);
    Noise noise(31);
    Sine thud;
    render(b, [&](float t) { return thud(lerp(75.0f, 50.0f, t / 0.3f)) * decay(t, 0.15f) * 0.8f; });
    const float times[] = {0.0f, 0.07f, 0.16f, 0.3f, 0.45f};
    const float levels[] = {1.0f, 0.8f, 0.6f, 0.5f, 0.35f};
    for (int k = 0; k < 5; ++k) {
        // Filter tuning, wood pitch and noise samples all come from one generator, so a change to
        // one crack also alters those after it.
        BandPass crack(noise.uniform(700.0f, 1800.0f), 3.0f);
        Sine wood;
        const float woodHz = noise.uniform(180.0f, 320.0f);
        const size_t s0 = static_cast<size_t>(times[k] * kRate);
        // The gate below reaches 0 at the same 0.45 s, so stopping here makes no click. The min()
        // guards the last crack, which ends right at the end of the buffer.
        const size_t end = std::min(b.size(), s0 + static_cast<size_t>(0.45f * kRate));  // decayed by then
        for (size_t i = s0; i < end; ++i) {
            const float t = static_cast<float>(i - s0) / kRate;
            const float shape = gate(t, 0.45f, 0.002f, 0.1f);
            b[i] += levels[k] * shape * (crack(noise.next()) * 3.0f * decay(t, 0.04f) + wood(woodHz) * 0.5f * decay(t, 0.12f));
        }
    }
    // The thud has no gate of its own, so the whole mix is faded here.
    for (size_t i = 0; i < b.size(); ++i) b[i] *= gate(static_cast<float>(i) / kRate, len, 0.002f, 0.12f);
    return finish(std::move(b), 0.8f);
}

Buffer carCrash() {
    const float len = 1.2f;
    Buffer b = silence(len);
    Noise noise(47);
    Sine thud;
    LowPass lp(3000.0f);
    render(b, [&](float t) {
        return thud(lerp(60.0f, 40.0f, t / 0.4f)) * decay(t, 0.2f) + lp(noise.next()) * 1.4f * decay(t, 0.25f);
    });
    const float partials[] = {523.0f, 1187.0f, 1761.0f, 2403.0f, 3371.0f};
    const float taus[] = {0.6f, 0.45f, 0.4f, 0.3f, 0.25f};
    for (int k = 0; k < 5; ++k) {
        // Staggered start phases keep the partials from all beginning at zero together.
        Sine metal(0.1f * static_cast<float>(k));
        // Detuned by up to 1% either way, so 523 Hz lands between about 517.8 and 528.2. It is
        // drawn once per partial, outside render(), so the pitch holds steady.
        const float hz = partials[k] * (1.0f + 0.01f * noise.next());
        const float level = 0.35f / static_cast<float>(k + 1);
        render(b, [&](float t) { return metal(hz) * level * decay(t, taus[k]); });
    }
    for (int k = 0; k < 12; ++k) {  // glass
        // The latest start, 0.8 s, plus 0.12 s of note still ends well inside the 1.2 s clip.
        const float at = noise.uniform(0.05f, 0.8f);
        const float hz = noise.uniform(3000.0f, 6000.0f);
        note(b, at, 0.12f, hz, 0.08f, 0.03f, {1.0f});
    }
    // The slowest partial, with tau 0.6, is still at about 13% after 1.2 s, so this fade is what
    // brings it to silence.
    for (size_t i = 0; i < b.size(); ++i) b[i] *= gate(static_cast<float>(i) / kRate, len, 0.002f, 0.2f);
    return finish(std::move(b), 0.8f);
}

Buffer humanCry() {
    const float len = 0.8f;
    Buffer b = silence(len);
    // The pitch slides from 420 to 300 Hz with a 3% wobble six times a second. The 0.8 in the
    // glide repeats len, so both have to change together.
    voiced(
        b, 0.0f, len,
        [](float t) { return lerp(420.0f, 300.0f, t / 0.8f) * (1.0f + 0.03f * std::sin(kTwoPi * 6.0f * t)); },
        {{800.0f, 5.0f, 1.0f}, {1200.0f, 6.0f, 0.6f}, {2500.0f, 8.0f, 0.25f}},
        [len](float t) { return gate(t, len, 0.04f, 0.25f); }, 0.15f, 5);
    return finish(std::move(b), 0.7f);
}

Buffer cow() {
    const float len = 1.3f;
    Buffer b = silence(len);
    // The pitch climbs for 0.25 s and falls for 1.05 s, together the 1.3 s of len. Both pieces
    // meet at 125 Hz, so it does not jump.
    voiced(
        b, 0.0f, len,
        [](float t) { return t < 0.25f ? lerp(100.0f, 125.0f, t / 0.25f) : lerp(125.0f, 100.0f, (t - 0.25f) / 1.05f); },
        {{300.0f, 4.0f, 1.0f}, {750.0f, 5.0f, 0.4f}, {2300.0f, 8.0f, 0.08f}},
        [len](float t) { return gate(t, len, 0.15f, 0.35f); }, 0.05f, 13);
    return finish(std::move(b), 0.7f);
}

Buffer sheep() {
    const float len = 0.9f;
    Buffer b = silence(len);
    // Pitch wobbles by 6% at 7 Hz while the level swings between half and full at 14 Hz, two
    // swings for each pitch wobble.
    voiced(
        b, 0.0f, len, [](float t) { return 330.0f * (1.0f + 0.06f * std::sin(kTwoPi * 7.0f * t)); },
        {{700.0f, 5.0f, 1.0f}, {1700.0f, 6.0f, 0.5f}, {2600.0f, 8.0f, 0.2f}},
        [len](float t) { return gate(t, len, 0.03f, 0.3f) * (0.75f + 0.25f * std::sin(kTwoPi * 14.0f * t)); }, 0.08f,
        17);
    return finish(std::move(b), 0.65f);
}

Buffer bear() {
    const float len = 1.1f;
    Buffer b = silence(len);
    Noise rough(19);
    LowPass roughLp(40.0f);
    // The level follows noise slowed to 40 Hz, which makes it rough; it does not drop below 0.6 of
    // the gate. That noise has its own generator, separate from the breath noise inside voiced().
    voiced(
        b, 0.0f, len, [](float t) { return 75.0f + 6.0f * std::sin(kTwoPi * 3.0f * t); },
        {{350.0f, 3.0f, 1.0f}, {900.0f, 4.0f, 0.5f}},
        [&, len](float t) { return gate(t, len, 0.1f, 0.3f) * (0.6f + 0.4f * std::abs(roughLp(rough.next()) * 8.0f)); },
        0.4f, 29);
    return finish(std::move(b), 0.75f);
}

Buffer stag() {
    const float len = 1.2f;
    Buffer b = silence(len);
    Sine f1, f2, f3;
    render(b, [&](float t) {
        // An eased rise to 1100 Hz at 0.5 s, then a straight fall to 700 Hz over the remaining 0.7
        // s. The vibrato is applied before the harmonics are derived, so all three move together.
        float hz = t < 0.5f ? lerp(500.0f, 1100.0f, smooth01(t / 0.5f)) : lerp(1100.0f, 700.0f, (t - 0.5f) / 0.7f);
        hz *= 1.0f + 0.015f * std::sin(kTwoPi * 5.0f * t);
        const float y = f1(hz) + 0.35f * f2(2.0f * hz) + 0.12f * f3(3.0f * hz);
        return y * gate(t, len, 0.08f, 0.3f);
    });
    return finish(std::move(b), 0.6f);
}

Buffer zebra() {
    const float len = 0.9f;
    Buffer b = silence(len);
    // Syllables start at 0, 0.28 and 0.56 s and last 0.22 s, leaving gaps of 0.06 s and ending at
    // 0.78 s. Their levels step down 1, 0.8, 0.6, and each has its own noise seed.
    for (int k = 0; k < 3; ++k) {
        const float syl = 0.22f;
        voiced(
            b, 0.28f * static_cast<float>(k), syl, [](float t) { return lerp(600.0f, 450.0f, t / 0.22f); },
            {{900.0f, 4.0f, 1.0f}, {1500.0f, 5.0f, 0.6f}},
            [syl, k](float t) { return gate(t, syl, 0.01f, 0.08f) * decay(t, 0.12f) * (1.0f - 0.2f * static_cast<float>(k)); },
            0.1f, 37u + static_cast<std::uint32_t>(k));
    }
    return finish(std::move(b), 0.65f);
}

Buffer smallDino() {
    const float len = 0.8f;
    Buffer b = silence(len);
    // The pitch doubles to 1400 Hz in 0.2 s and then drops to 500 Hz, while a 25 Hz flutter moves
    // the level between 0.4 and 1 of the gate.
    voiced(
        b, 0.0f, len,
        [](float t) { return t < 0.2f ? lerp(700.0f, 1400.0f, t / 0.2f) : lerp(1400.0f, 500.0f, (t - 0.2f) / 0.6f); },
        {{1200.0f, 4.0f, 1.0f}, {2400.0f, 6.0f, 0.5f}},
        [len](float t) { return gate(t, len, 0.02f, 0.2f) * (0.7f + 0.3f * std::sin(kTwoPi * 25.0f * t)); }, 0.1f, 41);
    return finish(std::move(b), 0.65f);
}

Buffer roar() {
    const float len = 1.6f;
    Buffer b = silence(len);
    Noise jitter(53);
    LowPass jitterLp(30.0f);
    // Holds the jitter generator and filter by reference, so each call advances them. Using it for
    // a second voice would continue the sequence instead of repeating it.
    auto pitch = [&](float t) {
        const float base = t < 0.5f ? lerp(65.0f, 80.0f, t / 0.5f) : lerp(80.0f, 55.0f, (t - 0.5f) / 1.1f);
        return base * (1.0f + 0.6f * jitterLp(jitter.next()));
    };
    auto amp = [len](float t) { return gate(t, len, 0.2f, 0.5f) * (0.8f + 0.2f * std::sin(kTwoPi * 11.0f * t)); };
    const std::vector<Formant> throat = {{300.0f, 3.0f, 1.0f}, {700.0f, 4.0f, 0.7f}, {1400.0f, 5.0f, 0.3f}};
    voiced(b, 0.0f, len, pitch, throat, amp, 0.6f, 59);
    // A second, quieter voice about a fifth above the first. It has its own steady pitch curve, 1
    // Hz under the first one's before the 1.5 factor. amp keeps no state, so it can be reused at
    // half level.
    voiced(b, 0.0f, len, [](float t) { return 1.5f * (t < 0.5f ? lerp(64.0f, 79.0f, t / 0.5f) : lerp(79.0f, 54.0f, (t - 0.5f) / 1.1f)); },
           throat, [amp](float t) { return 0.5f * amp(t); }, 0.3f, 61);
    return finish(std::move(b), 0.8f);
}

Buffer levelComplete() {
    Buffer b = silence(1.6f);
    // C5 E5 G5 C6, then E5 G5 C6 together.
    const int c5 = 3, e5 = 7, g5 = 10, c6 = 15;
    // Notes start 0.13 s apart but last 0.16 s, so each one's 0.03 s release overlaps the next
    // attack.
    note(b, 0.00f, 0.16f, noteHz(c5), 0.5f, 0.4f);
    note(b, 0.13f, 0.16f, noteHz(e5), 0.5f, 0.4f);
    note(b, 0.26f, 0.16f, noteHz(g5), 0.5f, 0.4f);
    note(b, 0.39f, 0.30f, noteHz(c6), 0.55f, 0.4f);
    // The chord ends at 1.57 s, just inside the 1.6 s buffer.
    for (int n : {e5, g5, c6}) note(b, 0.62f, 0.95f, noteHz(n), 0.35f, 0.45f);
    return finish(std::move(b), 0.7f);
}

Buffer levelFail() {
    Buffer b = silence(1.75f);
    // "Wah wah wah waaah": G4 F#4 F4 E4 on a muted horn.
    const int notes[] = {-2, -3, -4, -5};
    // Each start leaves 0.03 s of silence after the previous note, and the last note ends at 1.74
    // s of 1.75 s.
    const float starts[] = {0.0f, 0.38f, 0.76f, 1.14f};
    const float lengths[] = {0.35f, 0.35f, 0.35f, 0.6f};
    for (int k = 0; k < 4; ++k) {
        Saw saw;
        LowPass wah(400.0f);
        const float hz = noteHz(notes[k]);
        const float len = lengths[k];
        const size_t s0 = static_cast<size_t>(starts[k] * kRate);
        const size_t n = static_cast<size_t>(len * kRate);
        for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float u = t / len;
            // The filter opens over the first 30% of the note and closes over the rest, which
            // makes the "wah". Both pieces meet at 1800 Hz.
            wah.setCutoff(u < 0.3f ? lerp(400.0f, 1800.0f, u / 0.3f) : lerp(1800.0f, 600.0f, (u - 0.3f) / 0.7f));
            // Only the long last note gets vibrato, and it fades in.
            const float vib = k == 3 ? 1.0f + 0.02f * std::sin(kTwoPi * 5.0f * t) * smooth01(t / 0.2f) : 1.0f;
            b[s0 + i] += wah(saw(hz * vib)) * gate(t, len, 0.02f, 0.08f);
        }
    }
    return finish(std::move(b), 0.65f);
}

Buffer timeUp() {
    Buffer b = silence(1.0f);
    // Odd harmonics at about 1, 1/3 and 1/5 approximate a square wave; note() skips the zero
    // entries.
    const std::vector<float> square = {1.0f, 0.0f, 0.33f, 0.0f, 0.2f};
    const float a5 = noteHz(12), e5 = noteHz(7);
    note(b, 0.00f, 0.12f, a5, 0.4f, 1.0f, square);
    note(b, 0.15f, 0.12f, e5, 0.4f, 1.0f, square);
    note(b, 0.30f, 0.12f, a5, 0.4f, 1.0f, square);
    note(b, 0.45f, 0.12f, e5, 0.4f, 1.0f, square);
    // The last beep is longer and dies away faster, ending at 0.98 s of the 1 s buffer.
    note(b, 0.60f, 0.38f, a5, 0.4f, 0.5f, square);
    return finish(std::move(b), 0.6f);
}

Buffer buttonClick() {
    const float len = 0.06f;
    Buffer b = silence(len);
    Sine a, c;
    // With a 12 ms decay the click is below 1% by the end of its 60 ms.
    render(b, [&](float t) { return (a(1800.0f) + 0.3f * c(3600.0f)) * decay(t, 0.012f) * gate(t, len, 0.001f, 0.01f); });
    return finish(std::move(b), 0.6f);
}

// Every clip's recipe, in the order the header lists them.
constexpr std::pair<const char*, Buffer (*)()> kRecipes[] = {
    {"footstep", footstep},         {"hit", hit},
    {"wood_crash", woodCrash},      {"car_crash", carCrash},
    {"human_cry", humanCry},        {"animal_cow", cow},
    {"animal_sheep", sheep},        {"animal_bear", bear},
    {"animal_stag", stag},          {"animal_zebra", zebra},
    {"animal_dino", smallDino},     {"roar", roar},
    {"level_complete", levelComplete}, {"level_fail", levelFail},
    {"time_up", timeUp},            {"button_click", buttonClick},
};

}  // namespace

// Makes one empty slot per recipe and synthesises nothing yet. One index addresses names_, clips_
// and kRecipes alike, so their order has to stay the same.
SoundBank::SoundBank() : clips_(std::size(kRecipes)) {
    for (const auto& [name, make] : kRecipes) names_.emplace_back(name);
}

const SoundBank& SoundBank::shared() {
    // Built on the first call; the language makes that initialisation happen once even when
    // threads race for it.
    static const SoundBank bank;
    return bank;
}

AudioClipPtr SoundBank::clip(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] != name) continue;
        // Taken before the slot is checked, so two threads cannot build the same clip. It is held
        // while the recipe runs, so requests for other clips wait as well. names_ is read without
        // it because it is filled only in the constructor.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!clips_[i]) clips_[i] = std::make_shared<const AudioClip>(kRecipes[i].first, kRecipes[i].second());
        return clips_[i];
    }
    logWarning(strCat("sound bank: no sound \"", name, "\""));
    return nullptr;
}

bool SoundBank::has(std::string_view name) const {
    // Neither builds the clip nor logs, unlike clip() with an unknown name.
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

}  // namespace engine
