// The worker thread: libcurl's multi interface for network addresses, plain reads for file
// addresses. It sleeps in curl_multi_poll until a socket has something, a timer is due, or the
// main thread hands over or cancels a job; until the first network address it has no libcurl
// (CurlLibrary.h) and sleeps on a condition instead.
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/NetInternal.h"

namespace engine::net::detail {

namespace {

// One network job in progress. libcurl keeps raw pointers to this object and its error buffer, so
// it must stay at one address until easy_cleanup.
struct Transfer {
    std::shared_ptr<Job> job;
    CURL* easy = nullptr;
    std::string body;
    bool overCap = false;
    char error[CURL_ERROR_SIZE] = {};
};

// Runs inside multi_perform on the worker thread, once for each piece of the body received.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Relaxed is enough: the flag only asks for a stop, and no other data is read on the strength
    // of it.
    if (t->job->cancelled.load(std::memory_order_relaxed)) return 0;
    // Catches bodies with no announced length. With a cap of 1048576, 1040000 bytes held and 16384
    // arriving make 1056384, so the piece is refused; a body of exactly the cap passes.
    if (t->body.size() + n > t->job->maxBytes()) {
        t->overCap = true;
        return 0;  // anything but n stops the transfer
    }
    if (t->body.empty()) {
        // One allocation for an announced length (already checked against the cap by curl).
        curl_off_t announced = -1;
        curlLibrary()->easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > 0 && static_cast<std::size_t>(announced) <= t->job->maxBytes())
            t->body.reserve(static_cast<std::size_t>(announced));
    }
    t->body.append(data, n);
    return n;
}

std::string reasonFor(CURLcode code, const Transfer& t, long status) {
    switch (code) {
        case CURLE_HTTP_RETURNED_ERROR:
            return strCat("HTTP ", status);
        case CURLE_OPERATION_TIMEDOUT:
            // One code for the time limits and the low-speed check; only the text tells them apart.
            return std::strstr(t.error, "too slow") ? "too slow" : "timed out";
        case CURLE_FILESIZE_EXCEEDED:
            return "too large";
        // Both refusals in onBody arrive as this one code; overCap tells them apart.
        case CURLE_WRITE_ERROR:
            return t.overCap ? "too large" : "cancelled";
        case CURLE_PARTIAL_FILE:
            return "incomplete";
        case CURLE_TOO_MANY_REDIRECTS:
            return "too many redirects";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "redirect to a scheme not allowed";
        case CURLE_URL_MALFORMAT:
            return "bad address";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "host not found";
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "proxy not found";
        case CURLE_COULDNT_CONNECT:
            return "could not connect";
        case CURLE_PEER_FAILED_VERIFICATION:
            return "certificate not trusted";
        case CURLE_SSL_CONNECT_ERROR:
            return "secure connection failed";
        case CURLE_GOT_NOTHING:
            return "empty reply";
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return "connection failed";
        default:
            return curlLibrary()->easy_strerror(code);
    }
}

// Null when libcurl gives no handle. The handle belongs to the caller, which must clean it up
// before t goes away.
CURL* makeEasy(Transfer& t) {
    CURL* e = curlLibrary()->easy_init();
    if (!e) return nullptr;
    const Limits& l = t.job->limits;
    curlLibrary()->easy_setopt(e, CURLOPT_URL, t.job->url.c_str());
    curlLibrary()->easy_setopt(e, CURLOPT_PRIVATE, &t);
    curlLibrary()->easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    // Without this libcurl may use signals to time out name lookups, which does not suit a program
    // with several threads.
    curlLibrary()->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curlLibrary()->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curlLibrary()->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curlLibrary()->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // easy_setopt is variadic and reads a long here, so the int has to be widened by hand.
    curlLibrary()->easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(l.maxRedirects));
    curlLibrary()->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curlLibrary()->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curlLibrary()->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, l.connectTimeoutMs);
    curlLibrary()->easy_setopt(e, CURLOPT_TIMEOUT_MS, l.totalTimeoutMs);
    curlLibrary()->easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, l.lowSpeedBytesPerSecond);
    curlLibrary()->easy_setopt(e, CURLOPT_LOW_SPEED_TIME, l.lowSpeedSeconds);
    // Statuses of 400 and above end as CURLE_HTTP_RETURNED_ERROR instead of delivering the error
    // page as a body.
    curlLibrary()->easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    // Refuses by announced length, before the body is received; onBody counts what really arrives.
    curlLibrary()->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.job->maxBytes()));
    curlLibrary()->easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curlLibrary()->easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curlLibrary()->easy_setopt(e, CURLOPT_USERAGENT, "dinostomp/1.0");
    return e;
}

}  // namespace

// State shared between the worker thread and the callers of Worker. The mutex guards incoming,
// stop and the writing of multi; only the worker writes multi, so it may read it without the lock.
// The active map belongs to the worker alone.
struct Worker::State {
    std::mutex m;
    std::condition_variable cv;  // the wake-up while there is no multi handle yet
    std::vector<std::shared_ptr<Job>> incoming;
    bool stop = false;
    CURLM* multi = nullptr;  // made by the worker at the first network address; set under m
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    std::thread thread;

    // Must be the last touch of a job's result: the release store pairs with the acquire load in
    // Hub::deliver, which then moves the result out on the main thread.
    void finish(Job& job) { job.finished.store(true, std::memory_order_release); }

    // The worker thread, on its first network address: libcurl and a multi handle.
    bool openMulti() {
        // Loading happens before the lock is taken, so a submit on the main thread does not wait
        // for it.
        const CurlLibrary* lib = curlLibrary();
        CURLM* made = lib ? lib->multi_init() : nullptr;
        std::lock_guard lock(m);
        multi = made;
        return multi != nullptr;
    }

    // Any thread: the worker looks at its jobs now.
    void wakeUp() {
        // The worker has two places to sleep, and multi says which one applies. A multi_wakeup
        // sent while nobody polls is kept for the next multi_poll, so it is not lost.
        std::lock_guard lock(m);
        if (multi)
            curlLibrary()->multi_wakeup(multi);
        else
            cv.notify_one();
    }

    // A file address is read to its end right here, and running transfers wait meanwhile. A
    // network address is only registered; multi_perform in run moves it along.
    void start(std::shared_ptr<Job> job) {
        if (schemeOf(job->url) == "file") {
            readFileAddress(*job);
            return finish(*job);
        }
        if (!multi && !openMulti()) {
            job->fail("no download library");
            return finish(*job);
        }
        auto t = std::make_unique<Transfer>();
        t->job = std::move(job);
        t->easy = makeEasy(*t);
        if (!t->easy || curlLibrary()->multi_add_handle(multi, t->easy) != CURLM_OK) {
            if (t->easy) curlLibrary()->easy_cleanup(t->easy);
            t->job->fail("could not start");
            return finish(*t->job);
        }
        // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to libcurl
        // in makeEasy stay valid.
        CURL* key = t->easy;
        active.emplace(key, std::move(t));
    }

    void end(CURL* easy, CURLcode code) {
        auto it = active.find(easy);
        if (it == active.end()) return;
        Transfer& t = *it->second;
        Job& job = *t.job;
        long status = 0;
        curlLibrary()->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        job.result.httpStatus = status;
        // A status such as 304 comes with CURLE_OK, since only 400 and above count as errors for
        // libcurl, hence the second test. A cancelled job skips acceptBody; Hub::cancel has
        // already given its Request a result.
        if (code != CURLE_OK)
            job.fail(reasonFor(code, t, status));
        else if (status < 200 || status > 299)
            job.fail(strCat("HTTP ", status));
        else if (!job.cancelled.load())
            acceptBody(job, std::move(t.body));
        curlLibrary()->multi_remove_handle(multi, easy);
        curlLibrary()->easy_cleanup(easy);
        // The Transfer is kept past the erase because it may hold the last reference to the job
        // that finish still writes to.
        auto keep = std::move(it->second);
        active.erase(it);
        finish(*keep->job);
    }

    // Needed beside the check in onBody, which runs only when data arrives: a stalled or still
    // connecting transfer is stopped here.
    void dropCancelled() {
        for (auto it = active.begin(); it != active.end();) {
            if (!it->second->job->cancelled.load()) {
                ++it;
                continue;
            }
            curlLibrary()->multi_remove_handle(multi, it->first);
            curlLibrary()->easy_cleanup(it->first);
            it->second->job->fail("cancelled");
            finish(*it->second->job);
            it = active.erase(it);
        }
    }

    void run() {
        for (;;) {
            std::vector<std::shared_ptr<Job>> fresh;
            {
                std::unique_lock lock(m);
                // Once multi exists the sleep is in multi_poll below, and this step only collects.
                if (!multi) cv.wait(lock, [this] { return stop || !incoming.empty(); });
                if (stop) break;
                // Taking the whole list lets the jobs start without the lock, which openMulti
                // takes itself and which cannot be locked twice.
                fresh.swap(incoming);
            }
            for (auto& j : fresh) {
                if (j->cancelled.load()) {
                    finish(*j);
                    continue;
                }
                start(std::move(j));
            }
            if (!multi) continue;  // file addresses only so far
            dropCancelled();
            int running = 0;
            curlLibrary()->multi_perform(multi, &running);
            int left = 0;
            // Removing a handle invalidates its message, so end gets the handle and the code as
            // copies.
            while (CURLMsg* msg = curlLibrary()->multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE) end(msg->easy_handle, msg->data.result);
            // libcurl shortens this wait for its own timers; otherwise incoming jobs and cancel
            // flags are looked at again after a second at the latest.
            curlLibrary()->multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Every easy handle must leave the multi handle before the destructor cleans that up.
        for (auto& [easy, t] : active) {
            curlLibrary()->multi_remove_handle(multi, easy);
            curlLibrary()->easy_cleanup(easy);
            t->job->fail("cancelled");
            finish(*t->job);
        }
        active.clear();
    }
};

Worker::Worker() : s_(std::make_unique<State>()) {
    s_->thread = std::thread([s = s_.get()] { s->run(); });
}

// The order matters: set stop, wake the thread, join it, and only then free the multi handle it
// was using. The lock is released first because wakeUp takes it again.
Worker::~Worker() {
    {
        std::lock_guard lock(s_->m);
        s_->stop = true;
    }
    s_->wakeUp();
    s_->thread.join();
    if (s_->multi) curlLibrary()->multi_cleanup(s_->multi);
}

void Worker::submit(std::shared_ptr<Job> job) {
    {
        std::lock_guard lock(s_->m);
        s_->incoming.push_back(std::move(job));
    }
    s_->wakeUp();
}

// Hub::cancel calls this after setting the job's flag. With no multi handle and nothing incoming,
// the worker just goes back to waiting.
void Worker::wake() {
    s_->wakeUp();
}

}  // namespace engine::net::detail
