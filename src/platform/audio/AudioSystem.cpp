/*
 * Drives the mixer once a frame and feeds the output. endFrame() refreshes the sources, takes over
 * a device output once it has opened, asks the backend how many frames it wants, then mixes them
 * or merely advances time. The null backend is installed first and replaced only by one that
 * opened, so frames can run at once. Sources and listeners are held as raw pointers and have to be
 * removed before they die.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

// Headless output: exactly the frame's time worth of audio, dropped.
class NullAudioBackend : public AudioBackend {
public:
    const std::string& name() const override { return name_; }
    int framesWanted(float unscaledDt) override {
        // The fraction of a frame is carried over, so audio time does not drift from frame time.
        // Steps of 1/64 s are 689.0625 frames: fifteen calls return 689 and the sixteenth 690.
        carry_ += static_cast<double>(std::max(0.0f, unscaledDt)) * AudioMixer::kSampleRate;
        // The small margin lets a sum that rounding left just under a whole number count as whole;
        // the max() below then removes the slightly negative remainder.
        const double whole = std::floor(carry_ + 1e-6);
        carry_ = std::max(0.0, carry_ - whole);
        return static_cast<int>(whole);
    }
    void submit(const float*, int) override {}

private:
    std::string name_ = "null";
    double carry_ = 0.0;
};

}  // namespace

std::unique_ptr<AudioBackend> makeNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

AudioSystem::AudioSystem(AudioOutput output) {
    AudioListener::setVolume(1.0f);
    backend_ = makeNullAudioBackend();
    if (output == AudioOutput::Device) {
#ifdef __EMSCRIPTEN__
        // The page has no threads, and the browser's audio opens without blocking: at once.
        std::promise<std::unique_ptr<AudioBackend>> opened;
        // The future is ready from the start, so both builds share the same take-over path.
        opened.set_value(openSdlAudioBackend());
        opening_ = opened.get_future();
#else
        opening_ = std::async(std::launch::async, [] {
            auto backend = openSdlAudioBackend();
            releaseSdlThreadState();
            return backend;
        });
#endif
    } else
        logInfo("audio: output null");
}

AudioSystem::~AudioSystem() {
    // Components are gone by now (the engine frees objects before systems); only the output stays.
    if (opening_.valid()) opening_.wait();
    // Frees a backend that was opened but never taken over.
    opening_ = {};
    backend_.reset();
}

void AudioSystem::takeOpenedBackend() {
    // get() leaves opening_ invalid, so one opening is taken once. A null result keeps the null
    // backend and device_ false.
    std::unique_ptr<AudioBackend> opened = opening_.get();
    if (opened) {
        backend_ = std::move(opened);
        device_ = true;
    }
    logInfo(strCat("audio: output ", backend_->name()));
}

void AudioSystem::waitForOutput() {
    if (opening_.valid()) takeOpenedBackend();
}

const std::string& AudioSystem::backendName() const { return backend_->name(); }

bool AudioSystem::isClipPlaying(std::string_view clipName) const {
    const std::vector<std::string> names = mixer_.playingClips();
    return std::find(names.begin(), names.end(), clipName) != names.end();
}

int AudioSystem::timesPlayed(std::string_view clipName) const {
    int n = 0;
    for (const PlayRecord& r : mixer_.history()) n += r.clip == clipName ? 1 : 0;
    return n;
}

void AudioSystem::endFrame(float unscaledDt) {
    // Refresh spatial levels and drop sources that went quiet (no game code runs here).
    std::erase_if(sources_, [](AudioSource* s) { return !s->refresh(); });
    mixer_.setMasterVolume(AudioListener::volume());
    // A zero timeout polls without blocking the frame.
    if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        takeOpenedBackend();
    const int frames = backend_->framesWanted(unscaledDt);
    if (!device_ && !capture_) {
        // Nobody hears the null output: keep time and what plays without making samples.
        lastOutput_.clear();
        mixer_.advance(frames);
        return;
    }
    // Resized even for 0 frames, so lastOutput() does not show an earlier frame's sound.
    lastOutput_.assign(static_cast<size_t>(std::max(0, frames)) * AudioMixer::kChannels, 0.0f);
    if (frames <= 0) return;
    mixer_.mix(lastOutput_.data(), frames);
    backend_->submit(lastOutput_.data(), frames);
}

void AudioSystem::addSource(AudioSource* s) {
    // A source listed twice would be refreshed twice a frame.
    if (s && std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::removeSource(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::addListener(AudioListener* l) {
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void AudioSystem::removeListener(AudioListener* l) { std::erase(listeners_, l); }

const Transform* AudioSystem::listenerTransform() const {
    // With several active listeners, the one registered first wins.
    for (AudioListener* l : listeners_)
        if (l->isActiveAndEnabled()) return &l->transform();
    return nullptr;
}

}  // namespace engine
