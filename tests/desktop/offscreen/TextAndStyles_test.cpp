// Rich text runs and the sprite style table.
#include <gtest/gtest.h>

#include "platform/desktop/SpriteStyles.h"
#include "platform/desktop/TextRenderer.h"
#include "support/EngineFixture.h"

using namespace platform;
using namespace platform::desktop;

namespace {

class RichTextRuns : public test_support::EngineTest {};

// Writes a run as its text, flags, size and colour, so a whole parse compares as one string. The
// colour appears just for runs that have one, and the text keeps its own spaces.
std::string Describe(const std::vector<TextRun>& runs) {
  std::string out;
  for (const auto& r : runs) {
    out += "[" + r.text + (r.bold ? " b" : "") + (r.italic ? " i" : "") + " " + std::to_string(r.size);
    if (r.hasColor) out += " #" + ColorUtility::ToHtmlStringRGBA(r.color);
    out += "]";
  }
  return out;
}

TEST_F(RichTextRuns, TagsNestAndCloseInOrder) {
  struct Case {
    const char* text;
    const char* runs;
  };
  // Inner tags add to the outer ones, and closing a tag restores the outer value: after the blue
  // b, c is red again. Unknown tags and bad values such as size=x are removed without changing the
  // style, and neighbouring text of equal style joins into one run. A lone < stays text.
  const Case cases[] = {
      {"plain", "[plain 20]"},
      {"<b>Deal</b> or <i>No</i>", "[Deal b 20][ or  20][No i 20]"},
      {"<color=#FF0000>$<size=40>1,000</size></color>!", "[$ 20 #FF0000FF][1,000 40 #FF0000FF][! 20]"},
      {"<color=red>a<color=#00F>b</color>c</color>", "[a 20 #FF0000FF][b 20 #0000FFFF][c 20 #FF0000FF]"},
      {"<size=x>bad</size> <size=0>zero", "[bad zero 20]"},
      {"<color=nope>x</color>", "[x 20]"},
      {"<b>open to the end", "[open to the end b 20]"},
      {"</b>stray <quad size=4>tag", "[stray tag 20]"},
      {"a < b", "[a < b 20]"},
      {"<B>up</B>", "[up b 20]"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(ParseRichText(c.text, true, 20)), c.runs) << c.text;
  EXPECT_EQ(Describe(ParseRichText("<b>x</b>", false, 20)), "[<b>x</b> 20]") << "without rich text";
}

class SpriteStyleTable : public test_support::EngineTest {};

TEST_F(SpriteStyleTable, LongestPrefixWinsAndFieldsInheritTheDefault) {
  SpriteStyles styles;
  // The third style has no prefix: it is skipped with one error, and Parse still succeeds.
  // case_open_3 matches both other prefixes and takes the longer.
  ASSERT_TRUE(styles.Parse(R"({
    "default": {"radius": 20, "border": 2},
    "styles": [
      {"prefix": "case", "shape": "ellipse"},
      {"prefix": "case_open", "shape": "rect", "borderColor": "#112233"},
      {"shape": "rect"}
    ]})"));
  EXPECT_EQ(styles.Find("panel").radius, 20);
  EXPECT_EQ(styles.Find("case_3").shape, SpriteStyle::Shape::Ellipse);
  EXPECT_EQ(styles.Find("case_3").border, 2) << "inherits the default";
  EXPECT_EQ(styles.Find("case_open_3").shape, SpriteStyle::Shape::Rect);
  ASSERT_TRUE(styles.Find("case_open_3").borderColor);
  EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(*styles.Find("case_open_3").borderColor), "112233FF");
  EXPECT_EQ(log_.errors().size(), 1u) << "the style without a prefix";

  // Cleared so that the next count covers the failed Parse alone; it is still 1 after Load, so the
  // missing file added nothing.
  log_.Clear();
  EXPECT_FALSE(styles.Parse("[1, 2"));
  EXPECT_EQ(log_.errors().size(), 1u);
  EXPECT_EQ(styles.Find("case_3").shape, SpriteStyle::Shape::Ellipse) << "a bad table leaves the last good one";
  styles.Load(dir_.path() / "missing.json");
  EXPECT_EQ(log_.errors().size(), 1u) << "a missing table is no error";
}

}  // namespace
