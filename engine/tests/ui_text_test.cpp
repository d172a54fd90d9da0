#include "engine/tests/ui_support.h"
#include "engine/ui/effects.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;
using varel::testing::ExpectVec;

class UiTextTest : public varel::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
  }
  Text* MakeText(const std::string& s, Vector2 size = {200, 100}, int fontSize = 20) {
    auto* t = Add<Text>(MakeRect("text", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size));
    t->fontSize(fontSize);
    t->text(s);
    return t;
  }
  Canvas* canvas = nullptr;
};

TEST_F(UiTextTest, PreferredSizeFromTheGlyphModel) {
  struct Case {
    const char* text;
    float width, height;
  };
  // Font size 20: narrow 10, wide 20, line 23.
  const Case cases[] = {
      {"abcd", 40, 23},
      {"\xE4\xBD\xA0\xE5\xA5\xBD", 40, 23},                       // two ideographs
      {"a\xE4\xBD\xA0", 30, 23},                                   // mixed
      {"\xE3\x81\x82\xED\x95\x9C\xEF\xBC\xA1", 60, 23},           // kana, Hangul, full-width A
      {"\xF0\x9F\x98\x80!", 30, 23},                               // emoji
      {"<b>ab</b><color=#FF000080>cd</color>", 40, 23},            // tags take no room
      {"<size=40>a</size>b", 30, 46},                              // the line takes its largest size
      {"<b>ab", 50, 23},                                           // unpaired: shown as text
      {"a<unknown>b", 110, 23},
      {"ab\ncdef\n", 40, 69},                                      // three lines, the last empty
      {"a\tb", 60, 23},
      {"", 0, 23},
  };
  Text* t = MakeText("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    t->text(c.text);
    EXPECT_FLOAT_EQ(t->preferredWidth(), c.width);
    EXPECT_FLOAT_EQ(t->preferredHeight(), c.height);
  }
  t->lineSpacing(2);
  t->text("a\nb");
  EXPECT_FLOAT_EQ(t->preferredHeight(), 92);
  t->supportRichText(false);
  t->lineSpacing(1);
  t->text("<b>a</b>");
  EXPECT_FLOAT_EQ(t->preferredWidth(), 80);
}

TEST_F(UiTextTest, WrapsAtTheRectangleWidth) {
  struct Case {
    const char* text;
    float width;
    int lines;
  };
  const Case cases[] = {
      {"aaaa bbbb", 100, 1},
      {"aaaa bbbb", 50, 2},                                   // breaks at the space
      {"aaaa bbbb cc", 95, 2},                                // "aaaa bbbb" is 90 wide
      {"aaaaaaaaaa", 45, 3},                                  // a long word breaks between characters
      {"\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", 50, 2},  // ideographs break anywhere
      {"ab \xE4\xBD\xA0\xE5\xA5\xBD", 50, 2},
      {"a\n\nb", 200, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Text* t = MakeText(c.text, {c.width, 100});
    EXPECT_FLOAT_EQ(t->preferredHeight(), 23.0f * static_cast<float>(c.lines));
    t->verticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(t->cachedTextGenerator().lineCount(), c.lines);
    t->horizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(t->cachedTextGenerator().lineCount(), c.text == std::string("a\n\nb") ? 3 : 1);
  }
}

TEST_F(UiTextTest, OneQuadPerVisibleCharacterInOrder) {
  Text* t = MakeText("<color=#FF0000>A</color>b c\nd", {200, 100});
  t->color(Color{0, 1, 0, 1});
  driver.Step();
  const TextGenerator& gen = t->cachedTextGenerator();
  EXPECT_EQ(gen.characterCount(), 6);         // A b space c newline d
  EXPECT_EQ(gen.characterCountVisible(), 4);
  const UIMesh& m = t->mesh();
  ASSERT_EQ(m.vertices.size(), 16u);
  ASSERT_EQ(m.indices.size(), 24u);
  VertexHelper vh(m);
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  EXPECT_EQ(stream.size(), 24u);
  // Top-left aligned in a 200x100 rectangle centred on its pivot: the first box starts at (-100, 50).
  ExpectVec(m.vertices[0].position, Vector3{-100, 50 - 1.5f, 0});  // centred in its 23-high line
  ExpectVec(m.vertices[2].position, Vector3{-90, 50 - 21.5f, 0});
  ExpectVec(m.vertices[4].position, Vector3{-90, 50 - 1.5f, 0});  // "b" follows
  ExpectVec(m.vertices[8].position, Vector3{-70, 50 - 1.5f, 0});  // "c" after the space
  ExpectVec(m.vertices[12].position, Vector3{-100, 50 - 24.5f, 0});  // "d" on the second line
  EXPECT_EQ(m.vertices[0].color, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(m.vertices[4].color, (Color32{0, 255, 0, 255}));
  EXPECT_EQ(gen.characters()[2].visible, false);
  EXPECT_EQ(gen.characters()[3].visibleIndex, 2);
  EXPECT_EQ(gen.characters()[3].sourceIndex, 26);  // UTF-16 index in the source, tags included

  // Alignment moves whole lines.
  t->alignment(TextAnchor::LowerRight);
  t->text("ab");
  driver.Step();
  ExpectVec(t->mesh().vertices[6].position, Vector3{100, -50 + 1.5f, 0});  // bottom-right of "b"
  t->alignment(TextAnchor::MiddleCenter);
  driver.Step();
  ExpectVec(t->mesh().vertices[0].position, Vector3{-10, 10, 0});
}

TEST_F(UiTextTest, TruncatesAndFitsBestSize) {
  Text* t = MakeText("a\nb\nc\nd", {100, 50});
  driver.Step();
  EXPECT_EQ(t->cachedTextGenerator().lineCount(), 2);  // 23 + 23 fit in 50
  EXPECT_EQ(t->cachedTextGenerator().characterCountVisible(), 2);
  EXPECT_EQ(t->mesh().vertices.size(), 8u);
  t->verticalOverflow(VerticalWrapMode::Overflow);
  driver.Step();
  EXPECT_EQ(t->mesh().vertices.size(), 16u);

  t->resizeTextForBestFit(true);
  t->resizeTextMinSize(4);
  t->resizeTextMaxSize(40);
  t->text("abcdefghij");  // 10 narrow characters in 100 x 50: wrapping, so height decides
  driver.Step();
  int used = t->cachedTextGenerator().fontSizeUsedForBestFit();
  // 21 wraps into two lines of 24.15 (48.3 <= 50); 22 needs two lines of 25.3, too tall.
  EXPECT_EQ(used, 21);
  t->horizontalOverflow(HorizontalWrapMode::Overflow);
  driver.Step();
  EXPECT_EQ(t->cachedTextGenerator().fontSizeUsedForBestFit(), 20);  // 10 * 0.5 * 20 = 100 wide
  t->text("abcdefghijk");
  driver.Step();
  EXPECT_EQ(t->cachedTextGenerator().fontSizeUsedForBestFit(), 18);
}

// Typewriter-style reveal: hides characters from `shown` on by vertex alpha.
class Reveal : public Component, public MeshModifier {
 public:
  int shown = 0;
  void ModifyMesh(VertexHelper& vh) override {
    for (int i = shown * 4; i < vh.currentVertCount(); ++i) {
      UIVertex v;
      vh.PopulateUIVertex(v, i);
      v.color.a = 0;
      vh.SetUIVertex(v, i);
    }
  }
};

TEST_F(UiTextTest, PerCharacterAlphaWithoutNewLayout) {
  Text* t = MakeText("hello world");
  auto* reveal = t->gameObject()->AddComponent<Reveal>();
  auto* outline = t->gameObject()->AddComponent<Outline>();
  driver.Step();
  int layouts = t->cachedTextGenerator().populateCount();
  int layoutRebuilds = LayoutRebuilder::rebuildCount();
  EXPECT_EQ(t->mesh().vertices.size(), 10u * 6 * 5);  // ten letters, outlined
  for (int shown = 1; shown <= 10; ++shown) {
    reveal->shown = shown;
    t->SetVerticesDirty();
    driver.Step();
    // The originals are the last fifth of the outlined stream; character k is stream vertices 6k..6k+5.
    const auto& v = t->mesh().vertices;
    size_t originals = v.size() / 5 * 4;
    for (int k = 0; k < 10; ++k) EXPECT_EQ(v[originals + static_cast<size_t>(k) * 6].color.a, k < shown ? 255 : 0);
    // The outline follows the vertex alpha too.
    EXPECT_EQ(v[static_cast<size_t>(9) * 6].color.a, shown == 10 ? 128 : 0);
  }
  EXPECT_EQ(t->cachedTextGenerator().populateCount(), layouts);
  EXPECT_EQ(LayoutRebuilder::rebuildCount(), layoutRebuilds);
  outline->enabled(false);
  t->color(Color{1, 0, 0, 1});  // a colour change needs no new layout either
  driver.Step();
  EXPECT_EQ(t->cachedTextGenerator().populateCount(), layouts);
  EXPECT_EQ(t->mesh().vertices[0].color.r, 255);
  EXPECT_EQ(t->mesh().vertices[0].color.g, 0);
  t->text("bye");
  driver.Step();
  EXPECT_EQ(t->cachedTextGenerator().populateCount(), layouts + 1);
}

}  // namespace
