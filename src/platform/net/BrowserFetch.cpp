// The browser's side of the downloads (built only there, in place of CurlWorker.cpp): network
// addresses through the page's fetch(), file addresses read from the page's own files. Nothing
// blocks a frame: fetch() answers on the page's event loop, between frames, and the result waits
// in the job for the next frame's hand-over like any other.
//
// The same limits as on the desktop: the whole-transfer time, the wait for an answer (the connect
// time, which the browser does not report apart), the low-speed abort, the size caps (announced
// and while receiving), HTTP error statuses as failures, pictures checked and decoded by the same
// code. What the browser decides itself: TLS (it refuses what it does not trust), and redirects
// (http and https only; it follows up to twenty, where the desktop stops after three).
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/net/NetInternal.h"

namespace engine::net::detail {

namespace {

EM_JS(void, dsFetchStart,
      (int id, const char* urlPtr, double maxBytes, double totalMs, double connectMs, double slowBytesPerS,
       double slowSeconds),
      {
          var url = UTF8ToString(urlPtr);
          var fetches = (Module.dsFetches = Module.dsFetches || {});
          var ctrl = new AbortController();
          var job = {ctrl : ctrl, reason : null, timers : []};
          fetches[id] = job;
          function end(ok, status, bytes, reason) {
              if (!fetches[id]) return;
              delete fetches[id];
              job.timers.forEach(function(t) { clearTimeout(t); clearInterval(t); });
              var len = bytes ? bytes.length : 0;
              var ptr = len ? _malloc(len) : 0;
              if (len) HEAPU8.set(bytes, ptr);
              var reasonLen = lengthBytesUTF8(reason || "") + 1;
              var reasonPtr = _malloc(reasonLen);
              stringToUTF8(reason || "", reasonPtr, reasonLen);
              Module["_dsFetchDone"](id, ok ? 1 : 0, status, ptr, len, reasonPtr);
          }
          function stop(reason) {
              if (job.reason) return;
              job.reason = reason;
              ctrl.abort();
          }
          job.stop = stop;
          job.timers.push(setTimeout(function() { stop("timed out"); }, totalMs));
          var answered = false;
          var status = 0;
          job.timers.push(setTimeout(function() { if (!answered) stop("timed out"); }, connectMs));
          var received = 0;
          var history = [];  // bytes received at each whole second
          job.timers.push(setInterval(function() {
              history.push(received);
              if (history.length > slowSeconds && received - history[history.length - 1 - slowSeconds] < slowBytesPerS * slowSeconds)
                  stop("too slow");
          }, 1000));
          fetch(url, {redirect : "follow", credentials : "omit", cache : "no-store", signal : ctrl.signal})
              .then(function(resp) {
                  answered = true;
                  status = resp.status;
                  if (!/^https?:/i.test(resp.url || url)) return end(false, 0, null, "redirect to a scheme not allowed");
                  if (!resp.ok) {
                      ctrl.abort();
                      return end(false, resp.status, null, "HTTP " + resp.status);
                  }
                  var announced = Number(resp.headers.get("Content-Length"));
                  if (announced > maxBytes) {
                      stop("too large");
                      return end(false, resp.status, null, "too large");
                  }
                  var parts = [];
                  var reader = resp.body.getReader();
                  function pump() {
                      return reader.read().then(function(r) {
                          if (r.done) {
                              var all = new Uint8Array(received);
                              var at = 0;
                              parts.forEach(function(p) { all.set(p, at); at += p.length; });
                              return end(true, resp.status, all, "");
                          }
                          received += r.value.length;
                          if (received > maxBytes) {
                              stop("too large");
                              return end(false, resp.status, null, "too large");
                          }
                          parts.push(r.value);
                          return pump();
                      });
                  }
                  return pump();
              })
              .catch(function(e) {
                  // After the answer began, a failure is the body's: cut short, as the desktop says.
                  if (answered) return end(false, status, null, job.reason || "incomplete");
                  end(false, 0, null, job.reason || (e && e.name === "AbortError" ? "cancelled" : "could not connect"));
              });
      });

EM_JS(void, dsFetchCancel, (int id), {
    var job = Module.dsFetches && Module.dsFetches[id];
    if (job) job.stop("cancelled");
});

}  // namespace

// The transfers under way, by the id the page knows them by.
struct Transfers {
    std::map<int, std::shared_ptr<Job>> active;
    int nextId = 1;
};
Transfers* gTransfers = nullptr;  // the live worker's

struct Worker::State : Transfers {};

}  // namespace engine::net::detail

// Called by the page's fetch when a transfer ends; takes the body and reason buffers.
extern "C" EMSCRIPTEN_KEEPALIVE void dsFetchDone(int id, int ok, int status, char* body, int length,
                                                  char* reason) {
    using namespace engine::net::detail;
    std::string bytes = body ? std::string(body, static_cast<std::size_t>(length)) : std::string();
    std::string why = reason ? reason : "";
    std::free(body);
    std::free(reason);
    Transfers* s = gTransfers;
    if (!s) return;
    auto it = s->active.find(id);
    if (it == s->active.end()) return;
    std::shared_ptr<Job> job = std::move(it->second);
    s->active.erase(it);
    job->result.httpStatus = status;
    if (job->cancelled.load())
        job->fail("cancelled");
    else if (!ok)
        job->fail(why.empty() ? "could not connect" : why);
    else
        acceptBody(*job, std::move(bytes));
    job->finished.store(true, std::memory_order_release);
}

namespace engine::net::detail {

Worker::Worker() : s_(std::make_unique<State>()) { gTransfers = s_.get(); }

Worker::~Worker() {
    for (auto& [id, job] : s_->active) {
        dsFetchCancel(id);
        job->fail("cancelled");
        job->finished.store(true, std::memory_order_release);
    }
    s_->active.clear();
    if (gTransfers == s_.get()) gTransfers = nullptr;
}

void Worker::submit(std::shared_ptr<Job> job) {
    if (job->cancelled.load()) {
        job->finished.store(true, std::memory_order_release);
        return;
    }
    if (schemeOf(job->url) == "file") {
        readFileAddress(*job);
        job->finished.store(true, std::memory_order_release);
        return;
    }
    const int id = s_->nextId++;
    const Limits& l = job->limits;
    s_->active.emplace(id, job);
    dsFetchStart(id, job->url.c_str(), static_cast<double>(job->maxBytes()), static_cast<double>(l.totalTimeoutMs),
                 static_cast<double>(l.connectTimeoutMs), static_cast<double>(l.lowSpeedBytesPerSecond),
                 static_cast<double>(l.lowSpeedSeconds));
}

void Worker::wake() {
    for (auto it = s_->active.begin(); it != s_->active.end();) {
        if (!it->second->cancelled.load()) {
            ++it;
            continue;
        }
        dsFetchCancel(it->first);
        it->second->fail("cancelled");
        it->second->finished.store(true, std::memory_order_release);
        it = s_->active.erase(it);
    }
}

}  // namespace engine::net::detail

#endif  // __EMSCRIPTEN__
