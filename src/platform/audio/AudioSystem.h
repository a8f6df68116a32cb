#pragma once
// The audio system: owns the mixer and the output, and mixes once a frame in endFrame with the
// real (unscaled) frame time.
//
// Outputs:
//   AudioOutput::Device  SDL2 audio: the default device of the default driver; when that fails
//                        (no sound card) SDL's "dummy" driver; when that fails too, the null
//                        output. backendName() tells which ("sdl:pulseaudio", "sdl:dummy", "null").
//                        The device is opened on a worker thread (it can take 100 ms and more),
//                        so start-up never waits for it; until it is open the system runs as the
//                        null output. Mixed audio is queued on the main thread, about 50 ms ahead.
//   AudioOutput::Null    headless: each frame advances exactly the frame's time worth of audio,
//                        so what plays and for how long follows the frames a test steps. Nothing
//                        is mixed (nobody hears it) unless captureOutput(true) asks for the
//                        samples; lastOutput() then shows that frame's mix.
//
// Set-up: `engine.addSystem<AudioSystem>()` (null) or `addSystem<AudioSystem>(AudioOutput::Device)`.
// The system outlives every component (the engine frees objects first).
#include "platform/audio/AudioMixer.h"
#include "platform/core/System.h"

#include <deque>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioSource;
class AudioListener;
class Transform;

enum class AudioOutput { Null, Device };

// Where sound goes; engine-internal (AudioSystem.cpp, SdlAudioOutput.cpp).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const std::string& name() const = 0;
    // Stereo frames the output wants now, given the frame time that passed.
    virtual int framesWanted(float unscaledDt) = 0;
    virtual void submit(const float* interleaved, int frames) = 0;
};

class AudioSystem : public System {
public:
    explicit AudioSystem(AudioOutput output = AudioOutput::Null);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    const std::string& backendName() const;
    bool hasDevice() const { return device_; }
    // Blocks until a Device output has finished opening (tests, diagnostics).
    void waitForOutput();
    // Mix the null output's samples too, so lastOutput() holds them (tests that listen).
    void captureOutput(bool on) { capture_ = on; }

    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }

    // ---- what plays (for tests and diagnostics) ---------------------------------------------
    double audioTime() const { return mixer_.time(); }
    bool isClipPlaying(std::string_view clipName) const;
    std::vector<std::string> playingClips() const { return mixer_.playingClips(); }
    const std::deque<PlayRecord>& history() const { return mixer_.history(); }
    // How many times a clip of that name was started (within the kept history).
    int timesPlayed(std::string_view clipName) const;
    // The frames mixed by the latest endFrame (interleaved stereo).
    const std::vector<float>& lastOutput() const { return lastOutput_; }

    void endFrame(float unscaledDt) override;

    // ---- used by the components -------------------------------------------------------------
    void addSource(AudioSource* s);
    void removeSource(AudioSource* s);
    void addListener(AudioListener* l);
    void removeListener(AudioListener* l);
    // The listener spatial sources are heard from; null when none is active.
    const Transform* listenerTransform() const;

private:
    AudioMixer mixer_;
    void takeOpenedBackend();

    std::unique_ptr<AudioBackend> backend_;
    std::future<std::unique_ptr<AudioBackend>> opening_;
    bool device_ = false;
    bool capture_ = false;
    std::vector<float> lastOutput_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

// Opens the SDL output with the fallbacks above; null when neither driver works.
std::unique_ptr<AudioBackend> openSdlAudioBackend();
// Frees what SDL keeps for the calling thread (its error text and the like). A thread that SDL did
// not start calls it before it ends, or that memory is never given back.
void releaseSdlThreadState();
std::unique_ptr<AudioBackend> makeNullAudioBackend();

}  // namespace engine
