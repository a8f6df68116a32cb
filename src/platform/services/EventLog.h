#pragma once
// The analytics back end: every event is one JSON object on a line of its own, appended to
// $XDG_DATA_HOME/dinostomp/events.jsonl (next to the preference store):
//
//   {"time":"2026-12-25T00:16:39.123Z","name":"Levelstart_1","parameters":{}}
//
// Contract:
// - `time` is UTC with milliseconds; `name` and the parameters are written as JSON strings, so
//   no name can break a line or the file.
// - A line is written with one append; a line cut short by a kill is left as it is and the next
//   event starts on a line of its own. Readers skip lines that are not events.
// - A write that fails (no folder, full disk, read-only file) is one log line naming the file and
//   the reason; the caller gets false and goes on.
// - Main thread or any thread: calls are serialised.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::services {

struct LoggedEvent {
    std::string time;  // as written, "YYYY-MM-DDTHH:MM:SS.mmmZ"
    std::string name;
    std::map<std::string, std::string> parameters;
};

class EventLog {
  public:
    using Parameters = std::map<std::string, std::string>;

    // events.jsonl in the folder of the preference store (see PrefsStore::defaultPath).
    static std::string defaultPath();
    // The file events are appended to: defaultPath() until set (tests point it elsewhere; an empty
    // path goes back to the default).
    static void setPath(std::string path);
    static std::string path();

    // Appends one event; true once the line was handed to the file system.
    static bool append(std::string_view name, const Parameters& parameters = {});

    // Makes sure the file's folder exists. False (after one log line) when it cannot be made.
    static bool prepare();

    // The last `count` events of the file at `path`, oldest first. Lines that are not events are
    // skipped and counted in `skipped`. A missing file gives no events; `exists` says which.
    static std::vector<LoggedEvent> readLast(const std::string& path, std::size_t count,
                                             std::size_t* skipped = nullptr, bool* exists = nullptr);

    // "YYYY-MM-DDTHH:MM:SS.mmmZ" for now.
    static std::string timestampNow();
};

}  // namespace engine::services
