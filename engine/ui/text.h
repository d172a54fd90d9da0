#pragma once
// Text with a fixed, deterministic glyph model (there are no font files):
// - advance: 0.5 em for narrow characters (ASCII and other scripts), 1.0 em for wide ones (CJK ideographs
//   and punctuation, kana, Hangul, full-width forms, emoji); a tab is 2 em; control characters take none.
//   An em is the character's font size (<size=n> changes it); bold and italic keep the advance.
// - line height: 1.15 em of the line's largest size, times lineSpacing; the text's height is the sum.
// - wrapping (horizontalOverflow Wrap) breaks at spaces, and anywhere next to a wide character; a word longer
//   than the line breaks between characters. Spaces at a break are dropped. Explicit "\n" always breaks.
// - vertical overflow Truncate keeps only the lines that fit wholly in the rectangle's height.
// - rich text: <b>, <i>, <size=n>, <color=#RRGGBB[AA]> (or a colour name) with their closing tags, nested;
//   a tag without its partner, or an unknown one, is shown as text. Tags take no room and no quad.
// Layout of the glyphs: lines from the top, aligned by `alignment` in the rectangle; each character's box
// is its advance wide and one em high, centred in its line; italic shears the box's top by 0.2 em.
//
// The mesh holds one quad per visible character (not white space, not truncated), in text order: vertices
// 4i..4i+3 are character i's top-left, top-right, bottom-right and bottom-left corners (6 stream vertices).
// Untagged characters take the graphic's colour, tagged ones their tag's.
// The laid-out glyphs are cached: a mesh rebuild that changed nothing of the text, its settings or its
// rectangle reuses them. So a per-character effect is a MeshModifier (listed before Shadow or Outline) that
// writes the colours of vertices 4i..4i+3 (VertexHelper::PopulateUIVertex / SetUIVertex) and calls
// SetVerticesDirty on the text when its values change: no new text layout and no layout rebuild follow.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine {

enum class FontStyle : uint8_t { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode : uint8_t { Wrap, Overflow };
enum class VerticalWrapMode : uint8_t { Truncate, Overflow };

struct TextGenerationSettings {
  int fontSize = 14;
  float lineSpacing = 1.0f;
  bool richText = true;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  Color color = Color::white();
  // The rectangle to lay out in (0 on an axis: unbounded) and where its origin sits within it.
  Vector2 generationExtents{0, 0};
  Vector2 pivot{0.5f, 0.5f};

  friend bool operator==(const TextGenerationSettings&, const TextGenerationSettings&) = default;
};

// One displayed character (tags excluded).
struct TextCharInfo {
  char32_t codepoint = 0;
  int sourceIndex = 0;      // UTF-16 index of the character in the text
  int line = 0;
  Vector2 cursorPos;        // top-left of its box, in the graphic's local space
  float charWidth = 0;
  float size = 0;           // its font size
  bool bold = false, italic = false;
  bool hasColor = false;    // from a colour tag
  Color color;
  bool visible = false;     // has a quad
  int visibleIndex = -1;    // its quad's index
};

struct TextLineInfo {
  int startCharIdx = 0;  // into characters()
  int charCount = 0;
  float topY = 0;        // in local space
  float height = 0;
  float width = 0;
};

// Lays out text by the glyph model above.
class TextGenerator {
 public:
  // Lays out `text`; false when it had to truncate (some characters did not fit).
  bool Populate(const std::string& text, const TextGenerationSettings& settings);
  // Widest line without wrapping / total height wrapped at the settings' width (no truncation).
  float GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings);
  float GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings);

  const std::vector<TextCharInfo>& characters() const { return chars_; }
  const std::vector<TextLineInfo>& lines() const { return lines_; }
  int characterCount() const { return static_cast<int>(chars_.size()); }
  int characterCountVisible() const { return visibleCount_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  // The size used when best fit is on (else the font size).
  int fontSizeUsedForBestFit() const { return fontSizeUsed_; }
  // Bounds of the laid-out lines in local space.
  const Rect& rectExtents() const { return extents_; }
  // Quads per visible character, four corners each as described at the top.
  const std::vector<UIVertex>& verts() const { return verts_; }
  // Layouts run so far (a cache hit runs none).
  int populateCount() const { return populateCount_; }

  void Invalidate() { valid_ = false; }

 private:
  std::vector<TextCharInfo> chars_;
  std::vector<TextLineInfo> lines_;
  std::vector<UIVertex> verts_;
  Rect extents_{};
  std::string lastText_;
  TextGenerationSettings lastSettings_;
  int visibleCount_ = 0;
  int fontSizeUsed_ = 0;
  int populateCount_ = 0;
  bool valid_ = false;
  bool lastResult_ = true;
};

class Text : public Graphic, public LayoutInput {
 public:
  const std::string& text() const { return text_; }
  void text(std::string value);
  // The font is a name only (no font files are read).
  const std::string& font() const { return font_; }
  void font(std::string name);
  int fontSize() const { return fontSize_; }
  void fontSize(int size);
  FontStyle fontStyle() const { return fontStyle_; }
  void fontStyle(FontStyle s);
  TextAnchor alignment() const { return alignment_; }
  void alignment(TextAnchor a);
  float lineSpacing() const { return lineSpacing_; }
  void lineSpacing(float s);
  bool supportRichText() const { return richText_; }
  void supportRichText(bool on);
  HorizontalWrapMode horizontalOverflow() const { return hOverflow_; }
  void horizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return vOverflow_; }
  void verticalOverflow(VerticalWrapMode m);
  bool resizeTextForBestFit() const { return bestFit_; }
  void resizeTextForBestFit(bool on);
  int resizeTextMinSize() const { return minSize_; }
  void resizeTextMinSize(int s);
  int resizeTextMaxSize() const { return maxSize_; }
  void resizeTextMaxSize(int s);

  // The generator of the mesh (laid out for the current rectangle, brought up to date on read).
  const TextGenerator& cachedTextGenerator();
  // The generator layout queries use.
  const TextGenerator& cachedTextGeneratorForLayout() const { return layoutGenerator_; }
  TextGenerationSettings GetGenerationSettings(Vector2 extents) const;

  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void Changed(bool layout);
  void Refresh();

  std::string text_;
  std::string font_ = "Arial";
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1.0f;
  bool richText_ = true;
  HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
  bool bestFit_ = false;
  int minSize_ = 10;
  int maxSize_ = 40;
  TextGenerator generator_;
  mutable TextGenerator layoutGenerator_;
};

// The glyph model's pieces, for code that measures text the same way.
namespace textmodel {
bool IsWide(char32_t c);
// Advance in ems.
float Advance(char32_t c);
inline constexpr float kLineHeight = 1.15f;
inline constexpr float kItalicShear = 0.2f;
}  // namespace textmodel

}  // namespace engine
