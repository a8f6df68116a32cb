#pragma once
// Settings: built-in defaults, then an optional JSON file, then command-line flags; the last
// word wins. Every key is declared once, in a table of SettingKey rows (the engine's own in
// EngineSettingKeys.cpp, the game's in content/GameSettingKeys.cpp), with its type, default,
// range and a one-line description that the README and `--help` repeat.
//
// The file ($XDG_CONFIG_HOME/dinostomp/settings.json, default ~/.config/dinostomp/settings.json)
// is one JSON object. Keys are the dotted names of the table, written flat ("ads.net1.fill": 0.5)
// or nested ({"ads": {"net1": {"fill": 0.5}}}). A missing file is normal. A file that is not
// JSON, an unknown key, or a value of the wrong type or out of range gets one log line naming
// the key, and that key keeps its default; the other keys still apply.
//
// Reads are cheap (a map look-up) and meant for the main thread. Reading an undeclared key is a
// programming error: an assertion in debug builds, the empty value in release.
#include <nlohmann/json_fwd.hpp>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SettingType { Text, Number, Integer, Flag };

struct SettingKey {
    const char* name;
    SettingType type;
    const char* defaultValue;  // as it would be written on the command line ("0.5", "true", "auto")
    const char* help;
    double min = 0.0, max = 0.0;  // Number / Integer: inclusive range (both 0: any finite value)
    const char* choices = nullptr;  // Text: "a|b|c" to restrict the value to one of these
};

class Settings {
  public:
    // The process-wide settings; the engine's own keys are declared on first use.
    static Settings& get();

    // Adds keys (a key declared twice keeps its first row). Safe to call again with the same table.
    void declare(std::span<const SettingKey> keys);
    // Every declared key in declaration order.
    const std::vector<const SettingKey*>& keys() const { return order_; }
    bool isDeclared(std::string_view key) const;

    // Reads the settings file; returns false (after logging why) when it exists but cannot be
    // used as a whole. Keys of a usable file are applied one by one as described above.
    bool loadFile(const std::string& path);
    // Sets one key from text (a flag's value). Returns false and fills `error` ("--set ads.net1.fill:
    // 2 is out of range 0..1") when the key is unknown or the value does not fit.
    bool set(std::string_view key, std::string_view value, std::string* error = nullptr);
    // Back to the built-in defaults (tests).
    void reset();

    std::string text(std::string_view key) const;
    double number(std::string_view key) const;
    long long integer(std::string_view key) const;
    bool flag(std::string_view key) const;
    // The current value as it would be written on the command line.
    std::string valueText(std::string_view key) const;

    static std::string defaultPath();

  private:
    Settings();
    struct Value {
        const SettingKey* key = nullptr;
        std::string text;
        double number = 0.0;
        bool flag = false;
    };
    bool parseInto(const SettingKey& k, std::string_view value, Value& out, std::string* error) const;
    const Value* find(std::string_view key) const;

    std::map<std::string, Value, std::less<>> values_;
    std::vector<const SettingKey*> order_;
};

// The engine's own keys (downloads, reachability, the stand-ins' behaviour, the window).
std::span<const SettingKey> engineSettingKeys();

}  // namespace engine
