// The player-name placeholder, the rich-text marks and their spans, the history form of a line.
#include "game/story/graph/dialog_markup.h"

#include <gtest/gtest.h>

#include "account/account_data_service.h"
#include "engine/object/game_object.h"
#include "engine/ui/text.h"
#include "game/story/graph/story_types.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Gives each test a logged-in account named "Lina", the name expected wherever a placeholder is
// replaced.
class DialogMarkupTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    AccountDataService::Create();
    AccountData account;
    account.name = "Lina";
    AccountDataService::gi()->InitializeData(account);
  }
  // Builds a line with its Chinese text alone.
  static StoryDialog Line(const std::string& zh) {
    StoryDialog line;
    line.locationDialog->zh = zh;
    return line;
  }
};

// Spaces go from the whole line and not just its ends, the wide ideographic space included, which
// is why "Hello, " loses the one after its comma. Only the "[name|roleID=1]" form is replaced;
// "[/name]" passes through.
TEST_F(DialogMarkupTest, ReplaceNamePutsTheNameInTrimsAndDropsSpaces) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c :
       {Case{"Hello, [name|roleID=1]!", "Hello,Lina!"}, Case{"  no placeholder here \n", "noplaceholderhere"},
        Case{"[name|roleID=1][name|roleID=1]", "LinaLina"}, Case{"[/name] stays", "[/name]stays"},
        Case{"\u3000全角\u3000 ", "全角"}, Case{"", ""}})
    EXPECT_EQ(StoryDialog::ReplaceName(c.in), c.out) << c.in;
}

// Once a line has a marked part, the history keeps the marked texts joined together and drops the
// words between them. A line without marks is kept whole.
TEST_F(DialogMarkupTest, HistoryFormKeepsTheMarkedTextsAlone) {
  struct Case {
    const char* line;
    const char* history;
  };
  for (const Case& c : {
           Case{"<color=#f00><size=40>全部</size></color>", "全部"},
           Case{"看<color=red><size=30>王都</size></color>和<color=blue><size=30>港口</size></color>吧",
                "王都港口"},
           Case{"没有标记的句子", "没有标记的句子"},
           Case{"<color=red><size=30>跨\n行</size></color>", "跨\n行"},  // the dot takes line breaks
           Case{"", ""},
       })
    EXPECT_EQ(Line(c.line).DialogNoneRegex(), c.history) << c.line;
}

TEST_F(DialogMarkupTest, SpansCountUtf16UnitsOfTheShownLineTagsIncluded) {
  // "你" is one unit, "😀" two; the segment starts after both and the opening tags.
  const std::string line = "你😀<color=red><size=2>ab😀</size></color>";
  const std::vector<RegexInfo> spans = DialogRegexInfos(line);
  ASSERT_EQ(spans.size(), 1u);
  const int tags = static_cast<int>(std::string("<color=red><size=2>").size());
  // "<color=red>" has 11 characters and "<size=2>" has 8, so the segment starts at 3 + 19 = 22.
  // Its text "ab😀" takes four units, which puts the end at 26.
  EXPECT_EQ(spans[0].startCharIndex, 3 + tags);
  EXPECT_EQ(spans[0].endCharIndex, 3 + tags + 4);
  EXPECT_TRUE(spans[0].JugeInSide(spans[0].startCharIndex));
  EXPECT_TRUE(spans[0].JugeInSide(spans[0].endCharIndex - 1));
  // The end is exclusive: the unit at endCharIndex already belongs to the closing tag.
  EXPECT_FALSE(spans[0].JugeInSide(spans[0].endCharIndex));

  const std::vector<DialogMark> marks = FindDialogMarks(line);
  EXPECT_EQ(marks[0].color, "red");
  EXPECT_EQ(marks[0].size, "2");
  EXPECT_TRUE(DialogRegexInfos("plain").empty());
  EXPECT_TRUE(DialogRegexInfos("<color=red><size=2></size></color>").empty());  // nothing marked
}

// The component rewrites its label at the moment it is enabled. Adding it to an active object is
// one such moment, activating the object again is another.
TEST_F(DialogMarkupTest, NameReplacementRewritesItsLabelWhenEnabled) {
  auto* go = engine::GameObject::Create("Label", true);
  auto* label = go->AddComponent<engine::Text>();
  label->text("欢迎, [name|roleID=1]");
  go->AddComponent<NameReplacement>();
  EXPECT_EQ(label->text(), "欢迎,Lina");
  // The new text is set while the object is inactive, so only the activation that follows can
  // replace the name.
  go->SetActive(false);
  label->text("再见 [name|roleID=1]");
  go->SetActive(true);
  EXPECT_EQ(label->text(), "再见Lina");
}

}  // namespace
}  // namespace varel::game
