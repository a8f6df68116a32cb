#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.h"

using namespace engine;

namespace {

const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGreen{0, 1, 0, 1};

struct Case {
    const char* name;
    const char* input;
    std::vector<TextRun> expected;
};

TEST(RichText, ParsesColourMarkup) {
    const std::vector<Case> cases = {
        {"plain", "Destroy 5 Trees", {{"Destroy 5 Trees", kWhite, false}}},
        {"empty", "", {}},
        {"one colour", "<color=#FF0000FF>01:05</color>", {{"01:05", kRed, false}}},
        {"around plain text",
         "Time <color=#FF0000FF>9</color> s",
         {{"Time ", kWhite, false}, {"9", kRed, false}, {" s", kWhite, false}}},
        {"nested returns to the outer colour",
         "<color=#FF0000FF>a<color=#00FF00FF>b</color>c</color>d",
         {{"a", kRed, false}, {"b", kGreen, false}, {"c", kRed, false}, {"d", kWhite, false}}},
        {"unclosed runs to the end",
         "go <color=#FF0000FF>now",
         {{"go ", kWhite, false}, {"now", kRed, false}}},
        {"stray closer dropped", "a</color>b", {{"ab", kWhite, false}}},
        {"malformed colour kept as text",
         "<color=#GG0000FF>x</color>",
         {{"<color=#GG0000FF>x", kWhite, false}}},
        {"wrong length kept as text", "<color=#FF00F>x", {{"<color=#FF00F>x", kWhite, false}}},
        {"missing > kept as text", "<color=#FF0000FF x", {{"<color=#FF0000FF x", kWhite, false}}},
        {"unknown tag kept", "<i>x</i>", {{"<i>x</i>", kWhite, false}}},
        {"a lone < is text", "3 < 5 <color=red>ok</color>", {{"3 < 5 ", kWhite, false}, {"ok", kRed, false}}},
        {"short hex and names",
         "<color=#0F0>g</color><color=\"red\">r</color>",
         {{"g", kGreen, false}, {"r", kRed, false}}},
        {"upper-case tag", "<COLOR=#ff0000ff>r</COLOR>", {{"r", kRed, false}}},
        {"bold nests with colour",
         "<b>B<color=#FF0000FF>R</color></b>",
         {{"B", kWhite, true}, {"R", kRed, true}}},
        {"crossed tags close the right kind",
         "<color=#FF0000FF><b>x</color>y</b>z",
         {{"x", kRed, true}, {"y", kWhite, true}, {"z", kWhite, false}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseRichText(c.input, kWhite), c.expected) << c.name;
    }
}

TEST(RichText, MarkupAlphaFollowsTheLabelsOpacity) {
    auto runs = parseRichText("<color=#FF000080>x</color>", {1, 1, 1, 0.5f});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].color.a, 0.5f * 128.0f / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(runs[0].color.r, 1.0f);
}

TEST(RichText, StripGivesWhatThePlayerReads) {
    EXPECT_EQ(stripRichText("<color=#FF0000FF>00:09</color> left"), "00:09 left");
    EXPECT_EQ(stripRichText("<color=#FF0000FF>open"), "open");
}

}  // namespace
