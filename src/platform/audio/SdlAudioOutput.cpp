// SDL2 output: mixed audio is queued from the main thread (SDL_QueueAudio), so the mixer needs no
// lock and no audio callback runs game-side code.
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {

constexpr int kQueueFrames = 2048;  // about 46 ms ahead of the device
constexpr int kBytesPerFrame = static_cast<int>(sizeof(float)) * AudioMixer::kChannels;

class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend(SDL_AudioDeviceID dev, std::string name, bool ownsSubsystem)
        : dev_(dev), name_(std::move(name)), ownsSubsystem_(ownsSubsystem) {
        SDL_PauseAudioDevice(dev_, 0);
    }
    ~SdlAudioBackend() override {
        SDL_CloseAudioDevice(dev_);
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const std::string& name() const override { return name_; }
    int framesWanted(float unscaledDt) override {
        const int queued = static_cast<int>(SDL_GetQueuedAudioSize(dev_)) / kBytesPerFrame;
        const int frameNeed = static_cast<int>(std::ceil(std::max(0.0f, unscaledDt) * AudioMixer::kSampleRate * 1.5f));
        const int target = std::min(8 * kQueueFrames, std::max(kQueueFrames, frameNeed));
        return std::max(0, target - queued);
    }
    void submit(const float* interleaved, int frames) override {
        if (frames <= 0) return;
        if (SDL_QueueAudio(dev_, interleaved, static_cast<Uint32>(frames * kBytesPerFrame)) != 0 && !queueErrorLogged_) {
            queueErrorLogged_ = true;
            logWarning(strCat("audio: queueing to the device failed: ", SDL_GetError()));
        }
    }

private:
    SDL_AudioDeviceID dev_;
    std::string name_;
    bool ownsSubsystem_;
    bool queueErrorLogged_ = false;
};

SDL_AudioDeviceID openDevice() {
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 1024;
    want.callback = nullptr;  // queued
    SDL_AudioSpec have{};
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

std::unique_ptr<AudioBackend> tryDriver(bool& owns) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logInfo(strCat("audio: SDL audio did not start: ", SDL_GetError()));
            return nullptr;
        }
        owns = true;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string name = strCat("sdl:", driver ? driver : "unknown");
    if (SDL_AudioDeviceID dev = openDevice()) return std::make_unique<SdlAudioBackend>(dev, name, owns);
    logInfo(strCat("audio: ", name, " has no device to open: ", SDL_GetError()));
    if (owns) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        owns = false;
    }
    return nullptr;
}

}  // namespace

// Whether anything could play sound here: a sound card, or a sound server's socket. Without
// either, SDL's drivers only fail, and the sound libraries under them say so on standard error.
bool soundCouldPlay() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        const std::filesystem::path dir(run);
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(dir / socket, ec)) return true;
    }
    return false;
}

void releaseSdlThreadState() {
    SDL_TLSCleanup();
}

std::unique_ptr<AudioBackend> openSdlAudioBackend() {
    const bool initialisedElsewhere = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    bool owns = false;
    const bool chosen = std::getenv("SDL_AUDIODRIVER") != nullptr;
    if (!initialisedElsewhere && !chosen && !soundCouldPlay()) {
        logInfo("audio: no sound card or sound server; sound plays to nowhere");
    } else if (auto b = tryDriver(owns)) {
        return b;
    }
    if (initialisedElsewhere) {
        // Someone else runs the audio subsystem on its driver; changing the driver under them is
        // not ours to do.
        logWarning("audio: no device on the running SDL audio driver; sound is off");
        return nullptr;
    }
    // No sound card: the default driver fails. SDL's dummy driver plays to nowhere in real time.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    auto b = tryDriver(owns);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (b) return b;
    logWarning("audio: neither the default nor the dummy SDL driver works; sound is off");
    return nullptr;
}

}  // namespace engine
