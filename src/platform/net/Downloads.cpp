// The main thread's side of the downloads: making jobs, handing finished ones over once per
// frame, cancelling, reachability.
#include "platform/net/Downloads.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>

#include "platform/net/CurlLibrary.h"
#endif

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/System.h"
#include "platform/net/NetInternal.h"

#ifndef DS_SOURCE_DIR
#define DS_SOURCE_DIR "."
#endif

namespace engine::net {

namespace detail {

struct Hub {
    Limits limits;
    std::string root = DS_SOURCE_DIR "/content";
    ReachabilityMode mode = ReachabilityMode::Auto;
    // Fetches not yet handed over, in the order they began. Main thread only.
    std::vector<std::shared_ptr<Request>> pending;
    // Pictures handed over; they live as long as the process, like every texture a Sprite
    // points at, so the game may keep copies of the Sprite anywhere.
    std::vector<std::unique_ptr<UiTexture>> textures;
    std::unique_ptr<Worker> worker;  // made on the first job that needs one

    static Hub& get() {
        static Hub hub;
        return hub;
    }

    std::shared_ptr<Request> begin(const std::string& url, Kind kind,
                                   std::function<void(const FetchResult&)> cb);
    void deliver(Engine* owner);
    std::size_t transferring() const;
    void dropOwner(Engine* owner);
    void cancel(Request& r);
};

}  // namespace detail

namespace {

using detail::Hub;
using detail::Job;
using detail::Kind;

// Hands finished fetches over at the start of every frame, before any behaviour runs, so a
// routine waiting on one resumes in that same frame. Made on an engine's first fetch.
class DownloadSystem final : public System {
  public:
    explicit DownloadSystem(Engine& e) : engine_(&e) {}
    ~DownloadSystem() override { Hub::get().dropOwner(engine_); }
    void beginFrame(float) override { Hub::get().deliver(engine_); }

  private:
    Engine* engine_;
};

bool isLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!host.empty() && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

#ifdef __EMSCRIPTEN__
// In the browser: the page's own address parser, and its idea of being online.
EM_JS(char*, dsUrlHost, (const char* url), {
    var host = "";
    try {
        host = new URL(UTF8ToString(url)).hostname;
    } catch (e) {
    }
    var n = lengthBytesUTF8(host) + 1;
    var p = _malloc(n);
    stringToUTF8(host, p, n);
    return p;
});

std::string hostOf(const std::string& url) {
    char* h = dsUrlHost(url.c_str());
    std::string host = h ? h : "";
    std::free(h);
    return host;
}

bool someNetworkUp() {
    // Outside a page (node) nothing says; take it as up, as the desktop does with a network.
    return EM_ASM_INT({ return typeof navigator === "undefined" || navigator.onLine ? 1 : 0; }) != 0;
}
#else
std::string hostOf(const std::string& url) {
    std::string host;
    const detail::CurlLibrary* curl = detail::curlLibrary();
    if (!curl) return host;
    CURLU* u = curl->url();
    if (curl->url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* h = nullptr;
        if (curl->url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h) host = h;
        curl->free(h);
    }
    curl->url_cleanup(u);
    return host;
}

// Some interface other than loopback is up, running and has an address. Asked at most once a
// second: reachability is read by game code that may ask every frame.
bool someNetworkUp() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point askedAt{};
    static bool answer = false;
    const auto now = Clock::now();
    if (askedAt != Clock::time_point{} && now - askedAt < std::chrono::seconds(1)) return answer;
    askedAt = now;
    answer = false;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return answer;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) &&
            (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6)) {
            answer = true;
            break;
        }
    }
    freeifaddrs(list);
    return answer;
}
#endif  // __EMSCRIPTEN__

}  // namespace

std::string detail::schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string s = url.substr(0, colon);
    for (char& c : s) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        if (!ok) return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return std::isalpha(static_cast<unsigned char>(s[0])) ? s : std::string{};
}

std::shared_ptr<Request> Hub::begin(const std::string& url, Kind kind,
                                    std::function<void(const FetchResult&)> cb) {
    auto r = std::make_shared<Request>();
    r->url_ = url;
    r->onDone_ = std::move(cb);
    if (Engine::exists()) {
        Engine& e = Engine::current();
        r->owner_ = &e;
        if (!e.system<DownloadSystem>()) e.addSystem<DownloadSystem>(e);
    }
    auto job = std::make_shared<Job>();
    job->url = url;
    job->kind = kind;
    job->limits = limits;
    job->fileRoot = root;
    r->job_ = job;
    pending.push_back(r);

    // Refusals end at once, and are still handed over on a later frame like any other result.
    const std::string scheme = schemeOf(url);
    std::string refusal;
    if (scheme != "http" && scheme != "https" && scheme != "file")
        refusal = "scheme not allowed";
    else if (scheme != "file" && mode == ReachabilityMode::Offline)
        refusal = "offline";
    if (!refusal.empty()) {
        job->fail(std::move(refusal));
        job->finished.store(true, std::memory_order_release);
        return r;
    }
    if (!worker) worker = std::make_unique<Worker>();
    worker->submit(job);
    return r;
}

void Hub::deliver(Engine* owner) {
    if (pending.empty()) return;
    std::vector<std::shared_ptr<Request>> ready;
    std::erase_if(pending, [&](const std::shared_ptr<Request>& r) {
        if (r->owner_ != owner || !r->job_->finished.load(std::memory_order_acquire)) return false;
        ready.push_back(r);
        return true;
    });
    for (auto& r : ready) {
        Job& job = *r->job_;
        r->result_ = std::move(job.result);
        if (job.texture) {
            r->result_.image = Sprite{job.texture.get(), {0.0f, 0.0f}, {1.0f, 1.0f}};
            textures.push_back(std::move(job.texture));
        }
        r->job_.reset();
        r->done_ = true;
        if (!r->result_.ok) logInfo(strCat("download ", r->url_, ": ", r->result_.reason));
    }
    // Callbacks last: one may begin new fetches.
    for (auto& r : ready) {
        if (auto cb = std::move(r->onDone_)) cb(r->result_);
        r->onDone_ = nullptr;
    }
}

void Hub::dropOwner(Engine* owner) {
    std::erase_if(pending, [&](const std::shared_ptr<Request>& r) {
        if (r->owner_ != owner) return false;
        cancel(*r);
        return true;
    });
}

void Hub::cancel(Request& r) {
    if (r.done_) return;
    if (r.job_) {
        r.job_->cancelled.store(true);
        if (worker) worker->wake();
        r.job_.reset();
    }
    r.done_ = true;
    r.result_ = FetchResult{};
    r.result_.reason = "cancelled";
    r.onDone_ = nullptr;
}

void Request::cancel() {
    Hub& hub = Hub::get();
    if (done_) return;
    hub.cancel(*this);
    std::erase_if(hub.pending, [this](const std::shared_ptr<Request>& r) { return r.get() == this; });
}

std::shared_ptr<Request> fetchText(const std::string& url, std::function<void(const FetchResult&)> onDone) {
    return Hub::get().begin(url, Kind::Text, std::move(onDone));
}

std::shared_ptr<Request> fetchImage(const std::string& url, std::function<void(const FetchResult&)> onDone) {
    return Hub::get().begin(url, Kind::Image, std::move(onDone));
}

void pump() {
    Hub::get().deliver(Engine::exists() ? &Engine::current() : nullptr);
}

std::size_t pendingCount() {
    return Hub::get().pending.size();
}

std::size_t Hub::transferring() const {
    return static_cast<std::size_t>(std::count_if(pending.begin(), pending.end(), [](const auto& r) {
        return r->job_ && !r->job_->finished.load(std::memory_order_acquire);
    }));
}

std::size_t transferringCount() {
    return Hub::get().transferring();
}

void startWorker() {
    Hub& hub = Hub::get();
    if (!hub.worker) hub.worker = std::make_unique<detail::Worker>();
}

void setReachabilityMode(ReachabilityMode mode) {
    Hub::get().mode = mode;
}
ReachabilityMode reachabilityMode() {
    return Hub::get().mode;
}

bool isReachable(const std::string& url) {
    const std::string scheme = detail::schemeOf(url);
    if (scheme == "file") return true;
    switch (Hub::get().mode) {
        case ReachabilityMode::Online:
            return true;
        case ReachabilityMode::Offline:
            return false;
        case ReachabilityMode::Auto:
            break;
    }
    return isLoopbackHost(hostOf(url)) || someNetworkUp();
}

void setLimits(const Limits& l) {
    Hub::get().limits = l;
}
Limits limits() {
    return Hub::get().limits;
}

void setFileRoot(const std::string& dir) {
    Hub::get().root = dir;
}
std::string fileRoot() {
    return Hub::get().root;
}

}  // namespace engine::net
