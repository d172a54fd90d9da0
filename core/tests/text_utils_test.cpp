/*
 * Tests three text helpers: gzip packing into Base64, fitting text into a label, and labels that
 * show a table row by id. The packing tests need no engine, while the layout and localization
 * tests build game objects with known sizes and a small in-memory table. Expected layouts follow
 * from fixed character widths, so they can be worked out by hand.
 */
#include "core/text_utils.h"

#include <string>
#include <vector>

#include "core/tests/utils_support.h"
#include "core/text_localization.h"
#include "engine/crypto/crypto.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using engine::GameObject;

TEST(StringUtilsTest, PackedTextsComeBackUnchanged) {
  const std::string texts[] = {
      "",
      "plain ASCII",
      "多行\n文本\t和标点！",
      "outside the BMP: \xF0\x9F\x98\x80 \xF0\x9D\x84\x9E",
      std::string(10000, 'x') + "end",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t.substr(0, 20));
    std::string packed = StringUtils::CompressString(t);
    // Finding no other character proves standard Base64 without line breaks.
    EXPECT_EQ(packed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    std::string bytes = engine::crypto::Base64Decode(packed);
    // A gzip header takes at least 10 bytes and the trailer 8, so even the packed empty text has
    // 18.
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x1F) << "a gzip stream";
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0x8B);
    EXPECT_EQ(StringUtils::DecompressString(packed), t);
  }
  // Shows that the data is really compressed and not merely wrapped: plain Base64 of 10000 bytes
  // would take more than 13000 characters.
  EXPECT_LT(StringUtils::CompressString(std::string(10000, 'x')).size(), 200u);
}

TEST(StringUtilsTest, ReadsStreamsOfOtherCompressors) {
  // Made by the gzip command: one member, and two members one after the other.
  EXPECT_EQ(StringUtils::DecompressString("H4sIAAAAAAAAA8tIzcnJBwCGphA2BQAAAA=="), "hello");
  // The reader must go on after the first member's trailer; stopping there would return only the
  // beginning of "world".
  EXPECT_EQ(StringUtils::DecompressString("H4sIAAAAAAAAAyvPLwIAv8CR8gMAAAAfiwgAAAAAAAADy0kBABWTTsICAAAA"), "world");
}

TEST(StringUtilsTest, BadInputRaisesTheFailingStepsError) {
  EXPECT_THROW(StringUtils::DecompressString("not base64!"), engine::crypto::CryptoError);
  // Valid Base64 around bytes that are no gzip stream, so the first step succeeds and the error
  // comes from the unpacking step.
  EXPECT_THROW(StringUtils::DecompressString(engine::crypto::Base64Encode(std::string_view("plain bytes"))), StringUtilsError);
  std::vector<uint8_t> packed = StringUtils::Compress({'a', 'b', 'c', 'd'});
  // The trailer is a 4-byte checksum followed by a 4-byte length. Cutting 6 bytes leaves just 2
  // bytes of the checksum.
  packed.resize(packed.size() - 6);  // trailer cut off
  EXPECT_THROW(StringUtils::Decompress(packed), StringUtilsError);
  packed = StringUtils::Compress({'a', 'b', 'c', 'd'});
  // Five from the end is the last checksum byte. The data and the stored length stay intact, so
  // only comparing the checksum can reveal the damage.
  packed[packed.size() - 5] ^= 0xFF;  // checksum broken
  EXPECT_THROW(StringUtils::Decompress(packed), StringUtilsError);
  EXPECT_TRUE(StringUtils::Decompress(StringUtils::Compress({})).empty());
}

class TextLayoutTest : public varel::testing::GameTest {
 protected:
  // A label whose ASCII characters are 10 wide and whose lines are 23 high.
  engine::Text* Label(float width, float height) {
    GameObject* go = GameObject::Create("Label", true);
    go->rectTransform()->sizeDelta({width, height});
    auto* text = go->AddComponent<engine::Text>();
    // The character widths assumed in the tests rest on this size. At width 100 a line holds ten
    // ASCII characters or five wide ones.
    text->fontSize(20);
    return text;
  }
};

TEST_F(TextLayoutTest, EllipsisCutsWhatTheRectangleCannotShow) {
  struct Case {
    const char* value;
    bool cut;
    const char* shown;
  };
  const Case cases[] = {
      {"short", false, "short"},
      {"exactly10!", false, "exactly10!"},
      {"abcdefghijKLMNO", true, "abcdefghi..."},  // 10 visible: the first 9 and "..."
      {"aaaa bbbb cccc", true, "aaaa bbbb..."},   // the space at the break counts as shown
      // Wide characters: two of 20 and four emoji of 20 fill the line; the cut keeps whole characters.
      {"ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true,
       "ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80..."},
      {"中文标题很长很长", true, "中文标题..."},  // 20 each: 5 fit
  };
  engine::Text* label = Label(100, 23);
  // One label serves all cases in turn, so each call also has to replace the previous text,
  // including its dots.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TextExtension::SetTextWithEllipsis(label, c.value), c.cut);
    EXPECT_EQ(label->text(), c.shown);
  }
  // With no visible character there is nothing to shorten by one, and the result is the dots
  // alone.
  engine::Text* tiny = Label(100, 5);  // no line fits
  EXPECT_TRUE(TextExtension::SetTextWithEllipsis(tiny, "abc"));
  EXPECT_EQ(tiny->text(), "...");
}

TEST_F(TextLayoutTest, DynamicAlignmentCentresOneLineAndLeftAlignsMore) {
  engine::Text* label = Label(100, 200);
  TextExtension::SetDynamicAlignment(label, "one line");
  EXPECT_EQ(label->alignment(), engine::TextAnchor::MiddleCenter);
  EXPECT_EQ(label->text(), "one line");
  // 23 characters at 10 each need 230 of the 100 available, whereas "one line" needs 80 and stays
  // centred.
  TextExtension::SetDynamicAlignment(label, "this wraps to two lines");
  EXPECT_EQ(label->alignment(), engine::TextAnchor::MiddleLeft);
  // Each part is only 10 wide; the line break alone makes it more than one line.
  TextExtension::SetDynamicAlignment(label, "a\nb");
  EXPECT_EQ(label->alignment(), engine::TextAnchor::MiddleLeft);
}

class TextLocalizationTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The second row holds a backslash and the letter n as two characters, the way a table stores
    // a break. The component turns the pair into a real line break when it shows the row.
    varel::testing::LoadTable<TextDB>(
        "Text", {{{"Id", 10}, {"Text", "开始游戏"}}, {{"Id", 11}, {"Text", "第一行\\n第二行"}}});
  }
  // Pass active as false to set id and target before the component's creation hook runs. The
  // fixture's label then points at the newest label made.
  TextLocalization* Make(int id, bool active = true) {
    GameObject* go = GameObject::Create("Label", true);
    go->SetActive(active);
    label = go->AddComponent<engine::Text>();
    auto* loc = go->AddComponent<TextLocalization>();
    loc->id = id;
    loc->target = label;
    return loc;
  }
  engine::Text* label = nullptr;
};

TEST_F(TextLocalizationTest, ShowsTheTextOfItsIdWhenCreatedAndOnRefresh) {
  // Fields are set after AddComponent here, so the creation hook runs on activation.
  TextLocalization* loc = Make(11, false);
  EXPECT_EQ(label->text(), "");
  loc->gameObject()->SetActive(true);
  EXPECT_EQ(label->text(), "第一行\n第二行");
  EXPECT_EQ(loc->text, "第一行\n第二行");
  ASSERT_TRUE(loc->row().has_value());
  EXPECT_EQ(*loc->row(), "第一行\\n第二行") << "the row as stored";

  loc->SetAndRefreshText(10);
  EXPECT_EQ(label->text(), "开始游戏");
  // Changes the loaded row in place. The label keeps its own copy of the text until RefreshText
  // reads the row again.
  TextDB::gi()->GetDataById(10)->Text = "changed";
  EXPECT_EQ(label->text(), "开始游戏") << "no following of the table by itself";
  loc->RefreshText();
  EXPECT_EQ(label->text(), "changed");
}

TEST_F(TextLocalizationTest, AnUnknownIdShowsAnEmptyLabel) {
  TextLocalization* loc = Make(10, false);
  loc->gameObject()->SetActive(true);
  // The label showed row 10 until now. A missing id empties it and logs an error instead of
  // leaving the old text standing.
  loc->SetAndRefreshText(404);
  EXPECT_EQ(label->text(), "");
  EXPECT_EQ(loc->text, "");
  EXPECT_EQ(loc->row(), std::nullopt);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TextModel没有找到Key: 404"));

  TextDB::gi()->Reset();  // no table at all: the same
  loc->SetAndRefreshText(10);
  EXPECT_EQ(label->text(), "");
}

}  // namespace
}  // namespace varel::game
