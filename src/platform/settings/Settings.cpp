/*
 * Keeps the current value of every declared setting and checks each new value against its table
 * row. Defaults, file entries and single assignments all arrive as text and pass through
 * parseInto, so the same rules hold for all three. declare() has to come before loadFile() or
 * set() for a key, because a key without a row is refused. The typed readers then return what was
 * parsed, with no further conversion except in integer().
 */
#include "platform/settings/Settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

bool parseDouble(std::string_view s, double& out) {
    // from_chars never looks at the locale: "0.5" is one half everywhere.
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // The whole text must be one finite number: "0.5s" stops at the s and fails, as does empty
    // text, and the finite test refuses "inf" and "nan". On failure out may already hold the part
    // that was read.
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Compares whole entries and minds case: in "auto|on|off", "off" matches at the third step, while
// "o" and "Off" match nothing.
bool inChoices(const char* choices, std::string_view v) {
    std::string_view rest = choices;
    while (!rest.empty()) {
        const size_t bar = rest.find('|');
        if (rest.substr(0, bar) == v) return true;
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    return false;
}

// Flattens nested objects into dotted keys.
void flatten(const nlohmann::json& j, const std::string& prefix, std::vector<std::pair<std::string, nlohmann::json>>& out) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        // The prefix grows by one name per level: "ads", then "ads.net1", then "ads.net1.fill".
        // Arrays and nulls are passed on as they are, for loadFile to refuse, and an empty object
        // adds nothing.
        const std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        if (it->is_object())
            flatten(*it, key, out);
        else
            out.emplace_back(key, *it);
    }
}

}  // namespace

Settings& Settings::get() {
    static Settings s;
    return s;
}

// The engine's rows go in first, and the first row of a name wins, so a later table cannot
// redefine an engine key.
Settings::Settings() { declare(engineSettingKeys()); }

// Stores the address of each row, so the table must outlive the settings.
void Settings::declare(std::span<const SettingKey> keys) {
    for (const SettingKey& k : keys) {
        // Skipping a known key also keeps its current value, so declaring a table again does not
        // undo what a file or flag has set.
        if (values_.count(k.name)) continue;
        Value v;
        std::string error;
        if (!DS_CHECK(parseInto(k, k.defaultValue, v, &error), "a setting's built-in default must fit its own row"))
            logError(error);
        // Needed when the default did not parse: v is then untouched, yet set() and reset() follow
        // this pointer.
        v.key = &k;
        values_.emplace(k.name, std::move(v));
        order_.push_back(&k);
    }
}

bool Settings::isDeclared(std::string_view key) const { return find(key) != nullptr; }

const Settings::Value* Settings::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Works on a local Value and hands it over only at the end, so a refused value leaves out as it
// was.
bool Settings::parseInto(const SettingKey& k, std::string_view value, Value& out, std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = strCat(k.name, ": ", why);
        return false;
    };
    Value v;
    v.key = &k;
    v.text = std::string(value);
    switch (k.type) {
        case SettingType::Text:
            if (k.choices && !inChoices(k.choices, value))
                return fail(strCat("\"", value, "\" is not one of ", k.choices));
            break;
        case SettingType::Flag:
            if (value == "true" || value == "1" || value == "yes" || value == "on")
                v.flag = true;
            else if (value == "false" || value == "0" || value == "no" || value == "off")
                v.flag = false;
            else
                return fail(strCat("\"", value, "\" is not true or false"));
            // Flags are stored in one spelling, so "yes" reads back as "true". Numbers keep the
            // text they were given.
            v.text = v.flag ? "true" : "false";
            break;
        case SettingType::Number:
        case SettingType::Integer: {
            double d = 0.0;
            if (!parseDouble(value, d)) return fail(strCat("\"", value, "\" is not a number"));
            // Tests the value and not the spelling, so "3.0" is a valid whole number.
            if (k.type == SettingType::Integer && d != std::floor(d))
                return fail(strCat("\"", value, "\" is not a whole number"));
            if ((k.min != 0.0 || k.max != 0.0) && (d < k.min || d > k.max))
                return fail(strCat(value, " is out of range ", k.min, "..", k.max));
            v.number = d;
            break;
        }
    }
    out = std::move(v);
    return true;
}

bool Settings::set(std::string_view key, std::string_view value, std::string* error) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        if (error) *error = strCat(key, ": no such setting");
        return false;
    }
    Value v;
    if (!parseInto(*it->second.key, value, v, error)) return false;
    it->second = std::move(v);
    return true;
}

bool Settings::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;  // no file: the defaults stand
    std::stringstream buf;
    buf << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(buf.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        logError(strCat("settings: ", path, " is not a JSON object; using the built-in settings"));
        return false;
    }
    std::vector<std::pair<std::string, nlohmann::json>> entries;
    flatten(doc, "", entries);
    // Each entry is turned back into text and goes through set(), so types are matched loosely: a
    // JSON 1 or "yes" turns a flag on, and "0.5" in quotes works for a number. A refused entry is
    // logged and the loop goes on, so the result is still true.
    for (const auto& [key, j] : entries) {
        std::string text;
        if (j.is_string())
            text = j.get<std::string>();
        else if (j.is_boolean())
            text = j.get<bool>() ? "true" : "false";
        else if (j.is_number())
            text = j.dump();
        else {
            logError(strCat("settings: ", path, ": ", key, " must be a text, a number or true/false; keeping its default"));
            continue;
        }
        std::string error;
        if (!set(key, text, &error))
            logError(strCat("settings: ", path, ": ", error, "; keeping its default"));
    }
    return true;
}

// Parses the defaults again and keeps every key declared, those from later tables included.
void Settings::reset() {
    for (auto& [name, v] : values_) {
        const SettingKey* k = v.key;
        parseInto(*k, k->defaultValue, v, nullptr);
    }
}

std::string Settings::text(std::string_view key) const {
    const Value* v = find(key);
    if (!DS_CHECK(v, "reading a setting that was never declared")) return {};
    return v->text;
}

// The type is not checked: a Text or Flag key reads as 0.
double Settings::number(std::string_view key) const {
    const Value* v = find(key);
    if (!DS_CHECK(v, "reading a setting that was never declared")) return 0.0;
    return v->number;
}

// Drops any fraction, so a Number setting of 2.9 gives 2.
long long Settings::integer(std::string_view key) const { return static_cast<long long>(number(key)); }

bool Settings::flag(std::string_view key) const {
    const Value* v = find(key);
    if (!DS_CHECK(v, "reading a setting that was never declared")) return false;
    return v->flag;
}

// Unlike text(), an undeclared key is allowed here and gives empty text.
std::string Settings::valueText(std::string_view key) const {
    const Value* v = find(key);
    return v ? v->text : std::string();
}

// XDG_CONFIG_HOME counts only as an absolute path; a relative one is passed over for HOME. With
// neither, the path is relative to the working directory.
std::string Settings::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/dinostomp/settings.json";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.config/dinostomp/settings.json";
    return "dinostomp/settings.json";
}

}  // namespace engine
