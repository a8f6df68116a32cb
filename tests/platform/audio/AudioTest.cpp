/*
 * Checks audio playback from the source component down to the mixed samples. The fixture adds an
 * AudioSystem with captured output to an Engine; its tests steer an AudioSource, step frames, then
 * read the playing state, the play history or the peak of the last output. The mixer tests skip
 * the engine and pull blocks from AudioMixer directly, and the rest cover the built-in sound bank,
 * device output and an engine without an audio system. Listener volume is static state, so the
 * fixture sets it back to 1 after its tests.
 */
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 16.0f;

// A steady tone of `seconds` at `level`.
AudioClipPtr tone(const char* name, float seconds, float level = 0.5f, float hz = 440.0f) {
    // One sample per step at 44100 Hz, so 0.5 s gives 22050 samples. The cast cuts off a fraction
    // of a sample.
    std::vector<float> s(static_cast<size_t>(seconds * 44100.0f));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = level * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / 44100.0f);
    return std::make_shared<const AudioClip>(name, std::move(s));
}

// Largest magnitude, whatever the sign. An empty buffer also gives 0, so a zero peak alone does
// not prove that something was mixed.
float peak(const std::vector<float>& v) {
    float m = 0.0f;
    for (float x : v) m = std::max(m, std::abs(x));
    return m;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = &e.addSystem<AudioSystem>();
        // Has to be on before the first frame, because the tests judge sound by lastOutput().
        audio->captureOutput(true);
        obj = GameObject::create("Speaker");
        src = obj->addComponent<AudioSource>();
    }
    // The volume is set through a static call and outlives the engine, so a test that stopped
    // while muted would silence the next one.
    void TearDown() override { AudioListener::setVolume(1.0f); }
    Engine e;
    AudioSystem* audio = nullptr;
    GameObject* obj = nullptr;
    AudioSource* src = nullptr;
};

TEST_F(AudioTest, NullOutputReportsAClipPlayingForItsLengthThenStopped) {
    EXPECT_EQ(audio->backendName(), "null");
    src->setClip(tone("beep", 0.5f));
    src->play();
    EXPECT_TRUE(src->isPlaying());
    // Seven frames, one short of the end of the clip.
    e.runFor(0.4375f, kDt);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(audio->isClipPlaying("beep"));
    EXPECT_GT(peak(audio->lastOutput()), 0.4f);
    // Two more frames bring the total to 0.5625 s, one frame past the end.
    e.runFor(0.125f, kDt);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FALSE(audio->isClipPlaying("beep"));
    ASSERT_EQ(audio->history().size(), 1u);
    // The entry stays in history() after the sound has ended, with its start and end in seconds.
    EXPECT_NEAR(audio->history()[0].endTime - audio->history()[0].startTime, 0.5, 1e-3);
    // One whole frame after the end has to be pure silence, with no tail left over.
    e.frame(kDt);
    EXPECT_EQ(peak(audio->lastOutput()), 0.0f);
}

TEST_F(AudioTest, PitchLoopAndStop) {
    struct Case {
        float pitch;
        bool loop;
        float seconds;    // audio run after play()
        bool playing;
    };
    const Case cases[] = {
        {2.0f, false, 0.3125f, false},  // an octave up: 0.5 s of clip in 0.25 s
        {0.5f, false, 0.75f, true},     // an octave down lasts 1 s
        {1.0f, true, 2.0f, true},       // loops past its length
    };
    // The source is shared by the cases, so stop() first clears what the previous case may have
    // left playing.
    for (const Case& c : cases) {
        src->stop();
        src->setClip(tone("beep", 0.5f));
        src->setPitch(c.pitch);
        src->setLoop(c.loop);
        src->play();
        e.runFor(c.seconds, kDt);
        EXPECT_EQ(src->isPlaying(), c.playing) << c.pitch << " " << c.loop;
    }
    // Loop switched off while looping: it ends at the end of its current pass, not at once.
    src->setLoop(false);
    EXPECT_TRUE(src->isPlaying());
    // The clip lasts 0.5 s at pitch 1, so the current pass needs at most 8 more frames; this runs
    // 9.
    e.runFor(0.5625f, kDt);
    EXPECT_FALSE(src->isPlaying());
    // stop() ends it at once and play() restarts.
    src->setLoop(true);
    src->play();
    // A frame runs first so that stop() meets a voice that is already being mixed.
    e.frame(kDt);
    src->stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndCount) {
    AudioClipPtr hit = SoundBank::shared().clip("hit");
    // One-shots need no setClip() and do not replace each other: the same clip twice gives two
    // voices and two counted plays, and isPlaying() reports them although play() was never called.
    src->playOneShot(hit, 0.5f);
    src->playOneShot(hit);
    e.frame(kDt);
    EXPECT_EQ(audio->mixer().activeVoices(), 2);
    EXPECT_EQ(audio->timesPlayed("hit"), 2);
    EXPECT_TRUE(src->isPlaying());
    e.runFor(1.0f, kDt);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, ListenerVolumeZeroMutesTheMix) {
    src->setClip(tone("hum", 2.0f, 0.8f));
    src->setLoop(true);
    src->play();
    e.frame(kDt);
    ASSERT_GT(peak(audio->lastOutput()), 0.5f);
    AudioListener::setVolume(0.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    e.frame(kDt);  // glides down over a few milliseconds rather than clicking
    // The output of the first frame can still hold the glide, so silence is checked on the second,
    // which lies wholly behind it.
    e.frame(kDt);
    EXPECT_EQ(peak(audio->lastOutput()), 0.0f);
    EXPECT_TRUE(src->isPlaying());  // muted, not stopped
    AudioListener::setVolume(1.0f);
    e.frame(kDt);
    e.frame(kDt);
    EXPECT_GT(peak(audio->lastOutput()), 0.5f);
}

TEST_F(AudioTest, DisablingTheObjectStopsItsSoundsAndPlayOnAwakeStartsThem) {
    src->setClip(tone("hum", 2.0f));
    src->setPlayOnAwake(true);
    // The object was already active when the flag was set, so it is switched off and on again to
    // make play-on-awake act.
    obj->setActive(false);
    obj->setActive(true);
    EXPECT_TRUE(src->isPlaying());
    obj->setActive(false);
    EXPECT_FALSE(src->isPlaying());
    src->play();  // refused while inactive
    EXPECT_FALSE(src->isPlaying());
    // Destruction waits for the end of the frame, so a frame has to run before the voices are
    // counted.
    GameObject::destroy(obj);
    e.frame(kDt);
    EXPECT_EQ(audio->mixer().activeVoices(), 0);
}

TEST_F(AudioTest, SpatialLevelFallsWithDistanceFromTheListener) {
    GameObject* ears = GameObject::create("Camera");
    ears->addComponent<AudioListener>();
    src->setSpatial(true);
    src->setDistances(5.0f, 45.0f);
    src->setClip(tone("hum", 2.0f, 0.8f));
    src->setLoop(true);
    struct Case {
        glm::vec3 at;
        float minPeak, maxPeak;
    };
    // The level follows the position between the two distances: at 25 it is (45 - 25) / (45 - 5) =
    // 0.5 of the tone's 0.8, which is 0.4. The bounds allow 0.01 either way, except beyond the
    // maximum, where the output must be exactly zero.
    const Case cases[] = {
        {{0, 0, 3}, 0.79f, 0.81f},    // inside min distance: full
        {{0, 0, 25}, 0.39f, 0.41f},   // half way
        {{0, 0, 60}, 0.0f, 0.0f},     // beyond max: silent
    };
    for (const Case& c : cases) {
        obj->transform().setPosition(c.at);
        src->play();
        // Several frames let a level change from the previous case settle, so the last output
        // shows the level of this case alone.
        for (int i = 0; i < 3; ++i) e.frame(kDt);
        const float p = peak(audio->lastOutput());
        EXPECT_GE(p, c.minPeak) << c.at.z;
        EXPECT_LE(p, c.maxPeak) << c.at.z;
    }
}

TEST(AudioMixer, OutputStaysWithinFullScaleHoweverManyVoices) {
    AudioMixer m;
    AudioClipPtr loud = tone("loud", 0.5f, 1.0f, 220.0f);
    // Eighty requests are enough to fill the mixer up to kMaxVoices. They loop, so none runs out
    // during the blocks, and their pitches spread from 1.00 to 1.79.
    for (int i = 0; i < 80; ++i) m.play(loud, {4.0f, 1.0f + 0.01f * static_cast<float>(i), true, 0.0f});
    EXPECT_EQ(m.activeVoices(), AudioMixer::kMaxVoices);
    // Two floats per frame; 4410 frames are 0.1 s at 44100 Hz.
    std::vector<float> out(2 * 4410);
    for (int block = 0; block < 5; ++block) {
        m.mix(out.data(), 4410);
        // Written as a positive range test, so a NaN fails it too.
        for (float x : out) ASSERT_TRUE(x >= -1.0f && x <= 1.0f) << x;
    }
    // The mix must still be loud: staying in range by turning everything down would not do.
    EXPECT_GT(peak(out), 0.9f);
    // Quiet material passes unchanged (the limiter only acts near full scale).
    AudioMixer q;
    q.play(tone("soft", 0.5f, 0.5f), {1.0f, 1.0f, false, 0.0f});
    q.mix(out.data(), 4410);
    EXPECT_NEAR(peak(out), 0.5f, 1e-3f);
}

// A thrown-away output only advances time: the same voices must end, loop and fade out at the
// same frames as when they are mixed, so what the game records does not depend on listening.
TEST(AudioMixer, AdvanceKeepsTheSameTimeAsMixing) {
    struct Case {
        const char* name;
        float pitch;
        bool loop;
        int stopAfterBlock;  // -1: never stopped
    } cases[] = {
        {"one pass", 1.0f, false, -1},
        {"one pass, pitch up", 1.7f, false, -1},
        {"one pass, pitch down", 0.45f, false, -1},
        {"looping, stopped", 1.0f, true, 3},
        {"one pass, stopped early", 1.0f, false, 1},
    };
    // The block size does not divide the clip, so voices end inside a block. At pitch 1 the 13230
    // samples end in the ninth block, 9 frames before its close at 13239; at pitch 0.45 they
    // stretch to 29400 frames and end in the twentieth.
    for (const Case& c : cases) {
        AudioMixer mixed, advanced;
        AudioClipPtr clip = tone("t", 0.3f, 0.5f);
        const auto a = mixed.play(clip, {1.0f, c.pitch, c.loop, 0.0f});
        const auto b = advanced.play(clip, {1.0f, c.pitch, c.loop, 0.0f});
        std::vector<float> out(2 * 1471);
        // Forty blocks are 58840 frames, about 1.33 s, so even the slowest case is over before the
        // histories are compared.
        for (int block = 0; block < 40; ++block) {
            // Both mixers get the stop between the same two blocks. The looping case would not end
            // without it.
            if (block == c.stopAfterBlock) {
                mixed.stop(a);
                advanced.stop(b);
            }
            mixed.mix(out.data(), 1471);
            advanced.advance(1471);
            // Compared after each block, so a difference is reported where it first shows.
            ASSERT_EQ(mixed.activeVoices(), advanced.activeVoices()) << c.name << " block " << block;
        }
        ASSERT_EQ(mixed.history().size(), advanced.history().size());
        EXPECT_DOUBLE_EQ(mixed.history().back().endTime, advanced.history().back().endTime) << c.name;
        EXPECT_DOUBLE_EQ(mixed.time(), advanced.time());
    }
}

TEST(AudioMixer, BadClipsAndSettingsAreMadeSafe) {
    std::vector<float> s(1000, 0.5f);
    s[10] = std::nanf("");
    s[20] = INFINITY;
    // Three channels and a negative rate are not kept: the clip reports mono at 44100 Hz instead.
    auto clip = std::make_shared<const AudioClip>("bad", std::move(s), 3, -5);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 44100);
    AudioMixer m;
    // 0 is the id that stands for no voice, returned here because there is no clip.
    EXPECT_EQ(m.play(nullptr, {}), 0u);
    // Unusable settings do not refuse the sound: it still gets a voice, and the samples below must
    // come out finite and in range.
    const auto id = m.play(clip, {std::nanf(""), -3.0f, false, 9.0f});
    ASSERT_NE(id, 0u);
    std::vector<float> out(2 * 2000);
    m.mix(out.data(), 2000);
    for (float x : out) ASSERT_TRUE(std::isfinite(x) && x >= -1.0f && x <= 1.0f);
}

TEST(SoundBank, EveryClipIsShortCleanAndDeterministic) {
    const SoundBank& bank = SoundBank::shared();
    // Together with the size check, the lookups below tie the bank to this list, so a sound added
    // to the bank has to be added here too.
    const char* expected[] = {"footstep",     "hit",          "wood_crash",  "car_crash",     "human_cry",
                              "animal_cow",   "animal_sheep", "animal_bear", "animal_stag",   "animal_zebra",
                              "animal_dino",  "roar",         "level_complete", "level_fail", "time_up",
                              "button_click"};
    ASSERT_EQ(bank.names().size(), std::size(expected));
    // A second bank, built separately, whose samples must equal those of the shared one exactly.
    SoundBank again;
    for (const char* name : expected) {
        AudioClipPtr c = bank.clip(name);
        ASSERT_TRUE(c) << name;
        EXPECT_GT(c->length(), 0.03f) << name;
        EXPECT_LE(c->length(), 3.0f) << name;
        const std::vector<float>& s = c->samples();
        // The small excess over 0.8 leaves room for float rounding.
        EXPECT_LE(peak(s), 0.8001f) << name;
        EXPECT_GT(peak(s), 0.3f) << name;
        // Starts and ends at silence, and nowhere jumps (a click is a jump between samples).
        EXPECT_EQ(s.front(), 0.0f) << name;
        EXPECT_EQ(s.back(), 0.0f) << name;
        float jump = 0.0f;
        for (size_t i = 1; i < s.size(); ++i) jump = std::max(jump, std::abs(s[i] - s[i - 1]));
        EXPECT_LT(jump, 0.5f) << name;
        EXPECT_EQ(again.clip(name)->samples(), s) << name;
    }
    EXPECT_FALSE(bank.clip("nope"));
}

TEST(AudioDevice, DeviceOutputFallsBackAndStillPlays) {
    Engine e;
    auto& audio = e.addSystem<AudioSystem>(AudioOutput::Device);
    audio.waitForOutput();
    EXPECT_FALSE(audio.backendName().empty());
    // Having no device is a valid result, so the backend name is tested for its prefix only when
    // one was opened. rfind from position 0 matches nowhere but at the start.
    if (audio.hasDevice()) {
        EXPECT_EQ(audio.backendName().rfind("sdl:", 0), 0u);
    }
    GameObject* o = GameObject::create("Speaker");
    auto* s = o->addComponent<AudioSource>();
    s->playOneShot(SoundBank::shared().clip("button_click"));
    EXPECT_TRUE(s->isPlaying());
    e.runFor(0.25f, kDt);
    EXPECT_GT(audio.audioTime(), 0.0);
}

// A source has to work in an engine that never got an AudioSystem: play() leaves it not playing,
// and a frame still runs.
TEST(AudioWithoutSystem, SourcesDoNothing) {
    Engine e;
    GameObject* o = GameObject::create("Speaker");
    auto* s = o->addComponent<AudioSource>();
    s->setClip(SoundBank::shared().clip("hit"));
    s->play();
    EXPECT_FALSE(s->isPlaying());
    e.frame(kDt);
}

}  // namespace
