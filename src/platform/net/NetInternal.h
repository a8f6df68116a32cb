#pragma once
// Inside the downloads: one Job per fetch, shared by the main thread (which made it and hands
// its result over) and the worker (which fills it). Not for use outside src/platform/net.
#include <atomic>
#include <memory>
#include <string>

#include "platform/net/Downloads.h"
#include "platform/ui/UiDrawList.h"

namespace engine::net::detail {

enum class Kind { Text, Image };

struct Job {
    // Set by the main thread before the job is handed to the worker; read-only afterwards.
    std::string url;
    Kind kind = Kind::Text;
    Limits limits;
    std::string fileRoot;

    std::atomic<bool> cancelled{false};
    // Written by the worker until `finished` turns true (release); read by the main thread after.
    std::atomic<bool> finished{false};
    FetchResult result;                  // everything but the Sprite
    std::unique_ptr<UiTexture> texture;  // a decoded picture, adopted on the main thread

    std::size_t maxBytes() const { return kind == Kind::Text ? limits.maxTextBytes : limits.maxImageBytes; }
    void fail(std::string reason) {
        result.ok = false;
        result.reason = std::move(reason);
        result.text.clear();
    }
};

// The scheme of an address, lower-case ("" when there is none).
std::string schemeOf(const std::string& url);

// Worker side, blocking: reads a file address into the job (inside its file root only).
void readFileAddress(Job& job);
// Worker side: takes a whole body that arrived in time and under the cap: the text, or the
// picture decoded (refused unless it is a PNG, JPEG, GIF or BMP within the size limit).
void acceptBody(Job& job, std::string body);

// Runs jobs off the main thread: file addresses and transfers over the network. Each job ends
// with `finished` set; a cancelled one ends soon after cancellation, its result unused.
class Worker {
  public:
    Worker();
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    void submit(std::shared_ptr<Job> job);
    // A job was cancelled: look at the transfers again now rather than at the next wake-up.
    void wake();

  private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace engine::net::detail
