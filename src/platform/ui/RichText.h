#pragma once
// Rich-text colour markup of labels: "<color=#FF0000FF>red</color> plain".
//
// Understood tags: <color=VALUE> … </color> and <b> … </b>, nested to any depth. VALUE is
// #RRGGBB, #RRGGBBAA, #RGB, #RGBA (hex, any case) or a colour name (red, green, blue, white,
// black, yellow, cyan, magenta, grey/gray, orange), optionally in quotes.
// Graceful handling, so a broken string never hides text from the player:
// - a tag left open runs to the end of the string;
// - a closing tag with nothing open is dropped;
// - a malformed tag (bad colour value, unknown tag, missing '>') is kept as literal text.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextRun {
    std::string text;  // UTF-8, markup removed
    glm::vec4 color{1.0f};
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

// Splits `s` into runs of one colour and weight. Adjacent runs always differ in colour or weight;
// empty runs are not produced. A markup colour replaces the base RGB; its alpha is multiplied by
// the base alpha, so fading a label fades its coloured parts too.
std::vector<TextRun> parseRichText(std::string_view s, const glm::vec4& baseColor, bool baseBold = false);
// The text a player reads: markup removed by the same rules.
std::string stripRichText(std::string_view s);
// Parses one colour value as written in a tag; false (out untouched) when malformed.
bool parseUiColor(std::string_view value, glm::vec4& out);

}  // namespace engine
