#pragma once
// A real HTTP server on 127.0.0.1 and a free port, for the download tests and benchmark. Add
// routes through server() before start(); stop() (or the destructor) ends it.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace testnet {

class LoopbackServer {
  public:
    // An idle kept-alive connection holds one of the server's threads, and stop() waits for it:
    // a short keep-alive lets a test end soon after its last request.
    LoopbackServer() { server_.set_keep_alive_timeout(1); }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }

    // Binds and starts serving; false when no port could be had.
    bool start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return server_.is_running();
    }
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    // Handlers that wait should give up when this turns true, so stop() does not hang.
    bool stopping() const { return stopping_; }

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
};

}  // namespace testnet
