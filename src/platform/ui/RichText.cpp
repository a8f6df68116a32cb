/*
 * Splits marked-up text into runs of one colour and weight in a single pass. Open tags live on a
 * stack; whenever a tag is accepted, the text before it is appended under the old stack and only
 * then is the stack changed. Rejected tags stay in the pending text. Stripping uses the same
 * parser and joins the runs, so both agree on what counts as markup.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // UTF-8 bytes can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Open {
    bool isColor;  // else bold
    glm::vec4 color;
};

}  // namespace

bool parseUiColor(std::string_view v, glm::vec4& out) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    // The length check keeps a lone quote from being taken as both the opening and the closing
    // one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v.remove_prefix(1);
        v.remove_suffix(1);
    }
    if (v.empty()) return false;
    if (v.front() == '#') {
        v.remove_prefix(1);
        const size_t n = v.size();
        if (n != 3 && n != 4 && n != 6 && n != 8) return false;
        // Alpha starts at 1 for the forms without it. Values are gathered here so that out stays
        // untouched if a later digit is bad.
        float ch[4] = {1, 1, 1, 1};
        const size_t per = (n == 3 || n == 4) ? 1 : 2;
        for (size_t k = 0; k < n / per; ++k) {
            int hi = hexDigit(v[k * per]);
            // A short form doubles its digit: in #F80 the 8 becomes 0x88, or 136 of 255.
            int lo = per == 2 ? hexDigit(v[k * per + 1]) : hi;
            if (hi < 0 || lo < 0) return false;
            ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    static const std::pair<const char*, glm::vec4> kNames[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},      {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
        {"yellow", {1, 1, 0, 1}},        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},
    };
    std::string name = lower(v);
    for (const auto& [n, c] : kNames) {
        if (name == n) {
            out = c;
            return true;
        }
    }
    return false;
}

std::vector<TextRun> parseRichText(std::string_view s, const glm::vec4& baseColor, bool baseBold) {
    std::vector<TextRun> runs;
    std::vector<Open> stack;
    // Rebuilds the style from the base, outermost tag first, so the innermost colour wins. Alpha
    // is multiplied by the base alone, not by outer tags: 0.5 in the tag over a base of 0.5 gives
    // 0.25.
    auto state = [&](glm::vec4& color, bool& bold) {
        color = baseColor;
        bold = baseBold;
        for (const Open& o : stack) {
            if (o.isColor)
                color = {o.color.r, o.color.g, o.color.b, o.color.a * baseColor.a};
            else
                bold = true;
        }
    };
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        glm::vec4 c;
        bool b;
        state(c, b);
        // Merging here keeps neighbouring runs different: "a<b></b>b" yields one run, "ab".
        if (!runs.empty() && runs.back().color == c && runs.back().bold == b)
            runs.back().text.append(piece);
        else
            runs.push_back({std::string(piece), c, b});
    };
    // Closes the innermost open tag of a kind; a stray closer is dropped.
    auto close = [&](bool isColor) {
        // Tags may overlap: in "<b><color=red>x</b>y" only the bold entry is removed, so y stays
        // red.
        for (size_t k = stack.size(); k-- > 0;) {
            if (stack[k].isColor == isColor) {
                stack.erase(stack.begin() + static_cast<long>(k));
                return;
            }
        }
    };

    size_t i = 0, textStart = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        size_t end = s.find('>', i + 1);
        size_t nextOpen = s.find('<', i + 1);
        // A second '<' before the next '>' makes this one plain text, so in "a < b <b>c</b>" the
        // bold tag is still found.
        if (end == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < end)) {
            ++i;  // not a tag: a literal '<'
            continue;
        }
        std::string tag = lower(s.substr(i + 1, end - i - 1));
        bool handled = true;
        glm::vec4 c;
        if (tag == "b") {
            append(s.substr(textStart, i - textStart));
            stack.push_back({false, {}});
        } else if (tag == "/b") {
            append(s.substr(textStart, i - textStart));
            close(false);
        } else if (tag == "/color") {
            append(s.substr(textStart, i - textStart));
            // The value starts 7 characters in, after '<' and "color=".
            close(true);
        } else if (tag.rfind("color=", 0) == 0 && parseUiColor(s.substr(i + 7, end - i - 7), c)) {
            append(s.substr(textStart, i - textStart));
            stack.push_back({true, c});
        } else {
            handled = false;
        }
        if (handled) {
            i = end + 1;
            textStart = i;
        } else {
            // textStart stays put, so the rejected tag goes out with the next piece appended.
            ++i;  // kept as literal text
        }
    }
    append(s.substr(textStart));
    return runs;
}

std::string stripRichText(std::string_view s) {
    std::string out;
    for (const TextRun& r : parseRichText(s, glm::vec4(1.0f))) out += r.text;
    return out;
}

}  // namespace engine
