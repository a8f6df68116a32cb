#pragma once
// Downloads of text documents and pictures, and the network's reachability.
//
//   auto req = engine::net::fetchText(url, [](const engine::net::FetchResult& r) { ... });
//   co_await engine::waitUntil([req] { return req->done(); });
//
// A fetch never blocks a frame: transfers run on a worker thread, and the result is handed over
// on the main thread at the start of a later frame of the engine that was current when the fetch
// began (the callback runs then, and done() turns true). Without an engine, pump() hands results
// over. When that engine goes away, its unfinished fetches are dropped without their callbacks.
// A callback that uses an object which can die before the answer comes should hold a Ref to it.
//
// What a hostile or broken server cannot get past:
// - addresses: http, https and file only; a file address only inside the file root (symbolic
//   links and ".." resolved first), "file:config/a.xml" is relative to the root;
// - redirects: to http or https only, at most three;
// - TLS certificates and host names verified;
// - time: a connect timeout, a whole-transfer timeout and a low-speed abort (see Limits);
// - size: 1 MiB for text, 4 MiB for pictures, checked against the announced length and while
//   receiving; HTTP error statuses are failures;
// - pictures: PNG, JPEG, GIF or BMP, at most 4096 x 4096 (checked before decoding).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UiTypes.h"

namespace engine {
class Engine;
}

namespace engine::net {

struct FetchResult {
    bool ok = false;      // complete and accepted
    std::string reason;   // empty when ok; else a short human reason ("HTTP 404", "timed out", ...)
    long httpStatus = 0;  // 0 for file addresses and transport failures
    std::string text;     // text fetches: the body
    // Picture fetches: the picture, whole (uv 0..1). Its texture lives until the process ends, so
    // a copy of the Sprite never dangles. Empty on failure.
    Sprite image;
    int width = 0, height = 0;
};

namespace detail {
struct Job;
struct Hub;
}  // namespace detail

// A shared handle on one fetch. Used on the main thread only.
class Request {
  public:
    bool done() const { return done_; }  // true once finished (ok or not), or cancelled
    const FetchResult& result() const { return result_; }
    const std::string& url() const { return url_; }
    // Stops the fetch: done() turns true with the reason "cancelled"; the callback is not called.
    void cancel();

  private:
    friend struct detail::Hub;
    std::string url_;
    bool done_ = false;
    FetchResult result_;
    std::function<void(const FetchResult&)> onDone_;
    std::shared_ptr<detail::Job> job_;
    Engine* owner_ = nullptr;
};

std::shared_ptr<Request> fetchText(const std::string& url,
                                   std::function<void(const FetchResult&)> onDone = {});
std::shared_ptr<Request> fetchImage(const std::string& url,
                                    std::function<void(const FetchResult&)> onDone = {});

// Hands over the finished fetches of the current engine (or, with no engine, those begun
// without one). The engine's frame does this by itself; call it only where no frames run.
void pump();
// Fetches begun and not yet handed over (all engines).
std::size_t pendingCount();
// Of those, the ones still transferring (not finished on the worker). A test that needs the same
// frames every run waits for 0 before each frame; finished ones are handed over by that frame.
std::size_t transferringCount();

// Starts the download thread now rather than with the first download: a program that loads
// libraries on another thread meanwhile starts its own threads first (a thread started while
// the loader is busy waits for it).
void startWorker();

// ---- reachability ----------------------------------------------------------------------------
enum class ReachabilityMode { Auto, Online, Offline };
// Auto: a network address is reachable when it names this machine (127.0.0.1, ::1, localhost) or
// when some network interface other than loopback is up with an address. Offline also makes
// network fetches fail at once ("offline"). File addresses are always reachable.
void setReachabilityMode(ReachabilityMode mode);
ReachabilityMode reachabilityMode();
bool isReachable(const std::string& url);

// ---- limits ----------------------------------------------------------------------------------
struct Limits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 20000;
    // Abort when fewer than lowSpeedBytesPerSecond arrive for lowSpeedSeconds in a row.
    long lowSpeedBytesPerSecond = 256;
    long lowSpeedSeconds = 10;
    std::size_t maxTextBytes = 1u << 20;
    std::size_t maxImageBytes = 4u << 20;
    int maxImageSide = 4096;
    int maxRedirects = 3;
};
// Applies to fetches begun afterwards (tests shorten the timeouts).
void setLimits(const Limits& limits);
Limits limits();

// file addresses are allowed only inside this folder (default: the shipped content folder).
void setFileRoot(const std::string& dir);
std::string fileRoot();

}  // namespace engine::net
