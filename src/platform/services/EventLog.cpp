/*
 * Keeps a log of events, one JSON object per line, and reads its tail back. append builds the line
 * before taking the lock, then opens, writes and closes the file under it, so no handle stays open
 * between calls. The same lock guards the path, which falls back to a file beside the preferences
 * while none is set. readLast takes its path from the caller, uses no lock, and counts unusable
 * lines while carrying on.
 */
#include "platform/services/EventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace engine::services {

namespace {

namespace fs = std::filesystem;

std::mutex gMutex;
std::string gPath;  // empty: the default

// The caller must hold gMutex. Calling EventLog::path() there instead would lock the same mutex
// twice, which std::mutex does not allow.
std::string currentPathLocked() {
    return gPath.empty() ? EventLog::defaultPath() : gPath;
}

bool makeFolder(const std::string& file) {
    const fs::path parent = fs::path(file).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) {
        logError(strCat("events: cannot create ", parent.string(), ": ", ec.message()));
        return false;
    }
    return true;
}

// Writes all of `data` with as many write calls as it takes; 0 or an errno value.
int writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// False when the file does not end with a line break (a line cut short by a kill). `fd` must be
// open for reading too.
bool endsWithNewline(int fd) {
    struct stat st {};
    // An empty file needs no line break, and one that cannot be examined is treated the same, so
    // the event is still written.
    if (::fstat(fd, &st) != 0 || st.st_size == 0) return true;
    char last = '\n';
    return ::pread(fd, &last, 1, st.st_size - 1) != 1 || last == '\n';
}

}  // namespace

std::string EventLog::defaultPath() {
    return (fs::path(PrefsStore::defaultPath()).parent_path() / "events.jsonl").string();
}

void EventLog::setPath(std::string path) {
    std::lock_guard lock(gMutex);
    gPath = std::move(path);
}

std::string EventLog::path() {
    std::lock_guard lock(gMutex);
    return currentPathLocked();
}

std::string EventLog::timestampNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    // The milliseconds follow the 19 characters of date and time, padded to three digits: 7 ms
    // gives ".007Z".
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

bool EventLog::prepare() {
    std::lock_guard lock(gMutex);
    return makeFolder(currentPathLocked());
}

bool EventLog::append(std::string_view name, const Parameters& parameters) {
    // Written in this order: time, name, parameters.
    nlohmann::ordered_json line = {{"time", timestampNow()},
                                   {"name", std::string(name)},
                                   {"parameters", nlohmann::ordered_json::object()}};
    for (const auto& [k, v] : parameters) line["parameters"][k] = v;
    // Invalid UTF-8 in a name is replaced rather than refused: the event is still recorded.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // The dump has no indentation and escapes line breaks inside strings, so this is the one line
    // break of the record.
    text.push_back('\n');

    std::lock_guard lock(gMutex);
    const std::string file = currentPathLocked();
    // Opened for reading too, since endsWithNewline looks at the last byte; O_APPEND puts each
    // write at the end of the file.
    int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT && makeFolder(file))
        fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int openErr = errno;
        logError(strCat("events: cannot open ", file, " (", std::strerror(openErr), "); event \"", name,
                        "\" not recorded"));
        return false;
    }
    // Closes off a half line left by an earlier run, so that it does not spoil this event as well.
    if (!endsWithNewline(fd)) text.insert(text.begin(), '\n');
    const int err = writeAll(fd, text);
    const bool closed = ::close(fd) == 0;
    // A failed close counts as a failed write, because some file systems report a write error only
    // then.
    if (err != 0 || !closed) {
        logError(strCat("events: cannot write ", file, " (", std::strerror(err != 0 ? err : errno),
                        "); event \"", name, "\" not recorded"));
        return false;
    }
    return true;
}

std::vector<LoggedEvent> EventLog::readLast(const std::string& path, std::size_t count, std::size_t* skipped,
                                            bool* exists) {
    std::size_t bad = 0;
    std::deque<LoggedEvent> last;
    std::ifstream in(path);
    if (exists) *exists = static_cast<bool>(in);
    std::string text;
    while (in && std::getline(in, text)) {
        if (text.empty()) continue;
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        // A line that does not parse yields a discarded value rather than an exception;
        // is_object() is false for it, so it counts as bad too.
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("time") ||
            !j["time"].is_string()) {
            ++bad;
            continue;
        }
        LoggedEvent e{j["time"].get<std::string>(), j["name"].get<std::string>(), {}};
        if (auto p = j.find("parameters"); p != j.end() && p->is_object())
            for (const auto& [k, v] : p->items())
                e.parameters[k] = v.is_string() ? v.get<std::string>() : v.dump();
        last.push_back(std::move(e));
        // Drops the oldest, so no more than count events are kept however long the file is; a
        // count of 0 returns none.
        if (last.size() > count) last.pop_front();
    }
    if (skipped) *skipped = bad;
    return {last.begin(), last.end()};
}

}  // namespace engine::services
