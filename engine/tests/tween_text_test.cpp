/*
 * Checks how rich text is revealed piece by piece, first by building partial texts directly and
 * then over time through TypeText. Progress counts visible UTF-16 units, and tags add nothing to
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/tween/rich_text.h"
#include "engine/tween/tween.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

TEST(RichTextReveal, PartialTextsKeepTagsWholeAndClosed) {
  struct Case {
    const char* text;
    size_t visible;
    size_t units;
    const char* expected;
  };
  // An opening tag appears with the first visible character inside it, and tags still open at the
  // cut are closed, in lower case even after "<B>". A sprite tag has no unit of its own, so it
  // shows up together with the "b" after it. Counts past the end give the whole text.
  const Case cases[] = {
      {"ab<color=#ff0000>cd</color>e", 5, 0, ""},
      {"ab<color=#ff0000>cd</color>e", 5, 2, "ab"},
      {"ab<color=#ff0000>cd</color>e", 5, 3, "ab<color=#ff0000>c</color>"},
      {"ab<color=#ff0000>cd</color>e", 5, 4, "ab<color=#ff0000>cd</color>"},
      {"ab<color=#ff0000>cd</color>e", 5, 9, "ab<color=#ff0000>cd</color>e"},
      {"<b>x<size=20>yz</size></b>!", 4, 2, "<b>x<size=20>y</size></b>"},
      {"<b>x<size=20>yz</size></b>!", 4, 3, "<b>x<size=20>yz</size></b>"},
      {"<#00ff00>ok</color>", 2, 1, "<#00ff00>o</color>"},
      {"<B>hi</B>", 2, 1, "<B>h</b>"},
      {"a<sprite=3>b", 2, 1, "a"},
      {"a<sprite=3>b", 2, 2, "a<sprite=3>b"},
      // Not tags: shown as they are.
      {"a<3 <foo>b", 10, 6, "a<3 <f"},
      {"x < y", 5, 3, "x <"},
      // UTF-16 units: 'é' is one, the emoji two and shown only whole.
      {"\xC3\xA9\xF0\x9F\x98\x80z", 4, 2, "\xC3\xA9"},
      {"\xC3\xA9\xF0\x9F\x98\x80z", 4, 3, "\xC3\xA9\xF0\x9F\x98\x80"},
  };
  // Starts filled so that the first case, which expects an empty text, proves that Build replaces
  // the old content.
  std::string out = "stale";
  for (const auto& c : cases) {
    RichTextReveal reveal(c.text);
    EXPECT_EQ(reveal.VisibleLength(), c.visible) << c.text;
    reveal.Build(c.units, out);
    EXPECT_EQ(out, c.expected) << c.text << " at " << c.units;
  }
}

class TypeTextTest : public varel::testing::EngineTest {};

TEST_F(TypeTextTest, RevealsLinearlyThroughAColourTag) {
  std::vector<std::string> shown;
  std::vector<int> frames;
  int completes = 0;
  Tweens::TypeText(
      [&](const std::string& s) {
        shown.push_back(s);
        frames.push_back(Time::frameCount());
      },
      "ab<color=#ff0000>cd</color>e", 1.0f)
      ->OnComplete([&] { ++completes; });
  driver.Step(12);
  // Five visible characters in 1 s make one every two frames. The setter runs when the text
  // changes, not on each frame, so 12 frames give six entries.
  const std::vector<std::string> expected = {"",
                                             "a",
                                             "ab",
                                             "ab<color=#ff0000>c</color>",
                                             "ab<color=#ff0000>cd</color>",
                                             "ab<color=#ff0000>cd</color>e"};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(frames.back(), 10);
  EXPECT_EQ(completes, 1);
}

}  // namespace
}  // namespace engine
