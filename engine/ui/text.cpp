/*
 * Turns rich text into positioned characters and coloured quads. The UTF-8 text is decoded,
 * matched tags are stripped into per-glyph styles, the glyphs are broken into lines, and Populate
 * places those lines in the rectangle and emits the vertices. The preferred-size queries share the
 * parsing and line breaking but stop before placement, so measuring and drawing use the same
 * rules. Text's setters only store a value and mark the graphic dirty; the layout runs later, when
 * the mesh or the generator is asked for.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace textmodel {

// Both ends of each range are inclusive, and what lies outside is narrow: U+FF60 is wide, U+FF61
// is not.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x2FFFD) || (c >= 0x30000 && c <= 0x3FFFD);
}

// The tab test must come first, since a tab is also below 0x20 and would otherwise get no width.
float Advance(char32_t c) {
  if (c == '\t') return 2.0f;
  if (c < 0x20 || c == 0x7F) return 0.0f;
  return IsWide(c) ? 1.0f : 0.5f;
}

}  // namespace textmodel

namespace {

struct Code {
  char32_t cp;
  size_t byte;    // start in the UTF-8 text
  size_t length;  // bytes
  int utf16;      // UTF-16 index
};

// A byte that starts no complete sequence becomes one U+FFFD and is skipped alone, so the loop
// moves on for malformed input too. A text ending in E4 BD gives two replacements.
std::vector<Code> Decode(const std::string& s) {
  std::vector<Code> out;
  size_t i = 0;
  int u16 = 0;
  // The bounds test comes first, so a branch that passed cont may read those bytes without
  // checking again.
  auto cont = [&](size_t k) { return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0 && cont(i + 1)) {
      // Bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
      cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      len = 2;
      if (cp < 0x80) cp = 0xFFFD;
    } else if ((b & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
      cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      len = 3;
      // Overlong forms and surrogates are replaced as a whole: one U+FFFD stands for all three
      // bytes.
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    } else if ((b & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    }
    out.push_back(Code{cp, i, len, u16});
    // Code points from 0x10000 up take a surrogate pair in UTF-16, so U+1F600 moves the index by
    // 2.
    u16 += cp >= 0x10000 ? 2 : 1;
    i += len;
  }
  return out;
}

// Newline is left out on purpose of these tests: LayoutLines splits on it separately.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

enum class TagKind : uint8_t { Bold, Italic, Size, Color };

// size and color are filled by opening tags only; matched is set once Parse has found the partner.
struct Tag {
  size_t first, last;  // code indices of '<' and '>'
  TagKind kind;
  bool closing;
  float size = 0;
  Color color;
  bool matched = false;
};

std::string Lower(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

// Reads the tag at codes[i] == '<'; false when it is not one of ours.
bool ReadTag(const std::string& text, const std::vector<Code>& codes, size_t i, Tag& out) {
  // The scan also stops at another '<', so in "a < b <b>" the first '<' is refused and the real
  // tag after it is still read.
  size_t j = i + 1;
  while (j < codes.size() && codes[j].cp != '>' && codes[j].cp != '<' && codes[j].cp != '\n') ++j;
  if (j >= codes.size() || codes[j].cp != '>') return false;
  // '<' and '>' are one byte each, hence the +1 and -1: for "<b>" at byte 0 the slice starts at 1
  // and has length 1.
  std::string body = text.substr(codes[i].byte + 1, codes[j].byte - codes[i].byte - 1);
  out.first = i;
  out.last = j;
  out.closing = !body.empty() && body[0] == '/';
  std::string name = out.closing ? body.substr(1) : body;
  std::string value;
  if (size_t eq = name.find('='); eq != std::string::npos) {
    value = name.substr(eq + 1);
    name = name.substr(0, eq);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
  }
  name = Lower(name);
  // A closing tag takes no value: "</size=3>" stays text.
  if (out.closing && !value.empty()) return false;
  if (name == "b") {
    out.kind = TagKind::Bold;
    return value.empty();
  }
  if (name == "i") {
    out.kind = TagKind::Italic;
    return value.empty();
  }
  if (name == "size") {
    out.kind = TagKind::Size;
    if (out.closing) return true;
    if (value.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    // The whole value must be a number, so "12px" is refused. !(v > 0) also catches NaN, and the
    // upper limit catches infinity.
    if (end == value.c_str() || *end != '\0' || !(v > 0) || v > 10000) return false;
    out.size = static_cast<float>(v);
    return true;
  }
  if (name == "color") {
    out.kind = TagKind::Color;
    if (out.closing) return true;
    return !value.empty() && ParseHtmlColor(value, out.color);
  }
  return false;
}

// A displayed character with its style resolved. hasColor tells Populate whether a later change of
// the graphic's colour applies to it.
struct Glyph {
  char32_t cp;
  int utf16;
  float size;
  bool bold, italic, hasColor;
  Color color;
};

// Tags pair up innermost first; anything unpaired is text.
std::vector<Glyph> Parse(const std::string& text, const TextGenerationSettings& st, float sizeScale) {
  // Works in two passes, because an opening tag is known to be matched only once its partner is
  // seen. The first pass pairs tags and notes them in tagAt under the index of their '<'; the
  // second applies them to the running style and copies the rest as glyphs.
  std::vector<Code> codes = Decode(text);
  std::vector<Tag> tags;
  std::vector<int> tagAt(codes.size(), -1);
  if (st.richText) {
    std::vector<size_t> open;
    for (size_t i = 0; i < codes.size(); ++i) {
      if (codes[i].cp != '<') continue;
      Tag t;
      if (!ReadTag(text, codes, i, t)) continue;
      size_t idx = tags.size();
      tags.push_back(t);
      if (!t.closing) {
        open.push_back(idx);
      } else if (!open.empty() && tags[open.back()].kind == t.kind) {
        // Only the innermost open tag can be closed. In "<b><i>x</b></i>" the </b> meets an open
        // <i> and stays unmatched, </i> then closes the <i>, and both bold tags are shown as text.
        tags[open.back()].matched = true;
        tags[idx].matched = true;
        open.pop_back();
      }
      i = t.last;
    }
    for (size_t k = 0; k < tags.size(); ++k)
      if (tags[k].matched) tagAt[tags[k].first] = static_cast<int>(k);
  }
  bool baseBold = st.fontStyle == FontStyle::Bold || st.fontStyle == FontStyle::BoldAndItalic;
  bool baseItalic = st.fontStyle == FontStyle::Italic || st.fontStyle == FontStyle::BoldAndItalic;
  // Counters rather than flags, so that in "<b><b>x</b>y</b>" the y is still bold.
  int bold = 0, italic = 0;
  // The base size sits at the bottom of the stack. Matched tags nest properly, so a closing tag
  // pops what its own opener pushed and back() always has an element.
  std::vector<float> sizes{static_cast<float>(st.fontSize) * sizeScale};
  std::vector<Color> colors;
  std::vector<Glyph> out;
  out.reserve(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    if (tagAt[i] >= 0) {
      const Tag& t = tags[static_cast<size_t>(tagAt[i])];
      switch (t.kind) {
        case TagKind::Bold:
          bold += t.closing ? -1 : 1;
          break;
        case TagKind::Italic:
          italic += t.closing ? -1 : 1;
          break;
        // Tagged sizes follow the best-fit scale: at scale 0.5, <size=40> gives 20.
        case TagKind::Size:
          if (t.closing)
            sizes.pop_back();
          else
            sizes.push_back(t.size * sizeScale);
          break;
        case TagKind::Color:
          if (t.closing)
            colors.pop_back();
          else
            colors.push_back(t.color);
          break;
      }
      i = t.last;
      continue;
    }
    Glyph g{codes[i].cp, codes[i].utf16, sizes.back(), baseBold || bold > 0, baseItalic || italic > 0,
            !colors.empty(), colors.empty() ? st.color : colors.back()};
    out.push_back(g);
  }
  return out;
}

// After a wrap the next line starts at this end; after a "\n" it starts one further. The range
// keeps the spaces at a wrap, but width leaves them out.
struct LaidLine {
  int start, end;  // glyph range, end exclusive ("\n" not included)
  float width;
  float height;
};

float Adv(const Glyph& g) { return textmodel::Advance(g.cp) * g.size; }

// Tells whether a line may break between glyphs k - 1 and k. It reads k - 1, so k must be at least
// 1; callers check k > s first.
bool Breakable(const std::vector<Glyph>& gs, int k) {
  return IsSpace(gs[static_cast<size_t>(k - 1)].cp) || textmodel::IsWide(gs[static_cast<size_t>(k)].cp) ||
         textmodel::IsWide(gs[static_cast<size_t>(k - 1)].cp);
}

// Greedy line breaking. With size 10 and wrapWidth 20, "ab cd" overflows at 'd' (20 + 5), so the
// line ends at the last break, before 'c'. The lines are "ab " with width 10 and "cd" with width
// 10. A wrapWidth of 0 turns wrapping off.
std::vector<LaidLine> LayoutLines(const std::vector<Glyph>& gs, float wrapWidth, float lineSpacing, float baseSize) {
  std::vector<LaidLine> lines;
  int n = static_cast<int>(gs.size());
  auto finish = [&](int s, int e, bool wrapped) {
    float w = 0, maxSize = 0;
    int visibleEnd = e;
    if (wrapped)
      while (visibleEnd > s && IsSpace(gs[static_cast<size_t>(visibleEnd - 1)].cp)) --visibleEnd;
    for (int k = s; k < e; ++k) maxSize = mathf::Max(maxSize, gs[static_cast<size_t>(k)].size);
    for (int k = s; k < visibleEnd; ++k) w += Adv(gs[static_cast<size_t>(k)]);
    // A line without glyphs still takes up height, from the base size: 23 for size 20 at spacing
    // 1.
    if (maxSize <= 0) maxSize = baseSize;
    lines.push_back(LaidLine{s, e, w, textmodel::kLineHeight * maxSize * lineSpacing});
  };
  int a = 0;
  // The test is <=, so an empty text yields one empty line and a trailing "\n" yields an empty
  // last line.
  while (a <= n) {
    int b = a;
    while (b < n && gs[static_cast<size_t>(b)].cp != '\n') ++b;
    int s = a;
    float w = 0;
    int lastBreak = -1;
    for (int k = a; k < b; ++k) {
      const Glyph& g = gs[static_cast<size_t>(k)];
      float adv = Adv(g);
      if (k > s && Breakable(gs, k)) lastBreak = k;
      // Spaces do not trigger a wrap but may hang past the edge. The small tolerance keeps
      // rounding from wrapping a line that fits exactly.
      if (wrapWidth > 0 && !IsSpace(g.cp) && w + adv > wrapWidth + 1e-3f) {
        // Without visible content before k no break is made. So a glyph wider than the whole line
        // is still placed, and no line of mere spaces is split off.
        bool content = false;
        for (int j = s; j < k && !content; ++j) content = !IsSpace(gs[static_cast<size_t>(j)].cp);
        if (content) {
          int nb = lastBreak > s ? lastBreak : k;
          finish(s, nb, true);
          s = nb;
          w = 0;
          lastBreak = -1;
          // The glyphs from the new start up to k move to the new line, so their width and break
          // positions are gathered again.
          for (int j = s; j < k; ++j) {
            if (j > s && Breakable(gs, j)) lastBreak = j;
            w += Adv(gs[static_cast<size_t>(j)]);
          }
          if (k > s && Breakable(gs, k)) lastBreak = k;
        }
      }
      w += adv;
    }
    finish(s, b, false);
    a = b + 1;
  }
  return lines;
}

float TotalHeight(const std::vector<LaidLine>& lines) {
  float h = 0;
  for (const LaidLine& l : lines) h += l.height;
  return h;
}

float MaxWidth(const std::vector<LaidLine>& lines) {
  float w = 0;
  for (const LaidLine& l : lines) w = mathf::Max(w, l.width);
  return w;
}

// The copies let the colour be blanked before comparing: colour moves no glyph, so it must not
// force a new layout.
bool SameLayoutSettings(TextGenerationSettings a, TextGenerationSettings b) {
  a.color = b.color = Color::clear();
  return a == b;
}

}  // namespace

bool TextGenerator::Populate(const std::string& text, const TextGenerationSettings& st) {
  if (valid_ && text == lastText_ && SameLayoutSettings(st, lastSettings_)) {
    // Only the colour changed, so the quads of untagged characters are repainted in place and
    // populateCount_ stays as it is.
    if (!(st.color == lastSettings_.color) || st.color.a != lastSettings_.color.a) {
      Color32 c(st.color);
      for (const TextCharInfo& ch : chars_)
        if (ch.visible && !ch.hasColor)
          for (int k = 0; k < 4; ++k) verts_[static_cast<size_t>(ch.visibleIndex * 4 + k)].color = c;
      lastSettings_.color = st.color;
    }
    return lastResult_;
  }
  ++populateCount_;
  lastText_ = text;
  lastSettings_ = st;
  valid_ = true;
  chars_.clear();
  lines_.clear();
  verts_.clear();
  visibleCount_ = 0;

  float W = st.generationExtents.x, H = st.generationExtents.y;
  bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap && W > 0;
  int size = st.fontSize;
  float scale = 1.0f;
  // fontSize is the divisor of the scale, so best fit needs it above zero.
  if (st.resizeTextForBestFit && st.fontSize > 0) {
    int lo = std::min(st.resizeTextMinSize, st.resizeTextMaxSize), hi = std::max(st.resizeTextMinSize, st.resizeTextMaxSize);
    lo = std::max(lo, 1);
    // A wrapped layout is judged by height alone; without wrapping the widest line must fit too.
    auto fits = [&](int s) {
      float sc = static_cast<float>(s) / static_cast<float>(st.fontSize);
      std::vector<Glyph> gs = Parse(text, st, sc);
      std::vector<LaidLine> ls = LayoutLines(gs, wrap ? W : 0, st.lineSpacing, static_cast<float>(s));
      if (H > 0 && TotalHeight(ls) > H + 1e-3f) return false;
      if (!wrap && W > 0 && MaxWidth(ls) > W + 1e-3f) return false;
      return true;
    };
    // Binary search for the largest size that fits, relying on larger sizes not fitting once a
    // smaller one fails. From 10 to 40 it tries 25 first, then 33 or 17. If none fits, the lower
    // limit is used and the text may still be truncated.
    int best = lo;
    while (lo <= hi) {
      int mid = lo + (hi - lo) / 2;
      if (fits(mid)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = best;
    scale = static_cast<float>(size) / static_cast<float>(st.fontSize);
  }
  fontSizeUsed_ = size;
  std::vector<Glyph> gs = Parse(text, st, scale);
  std::vector<LaidLine> laid = LayoutLines(gs, wrap ? W : 0, st.lineSpacing, static_cast<float>(size));

  // Lines that fit (all of them when overflowing).
  size_t shown = laid.size();
  bool truncated = false;
  if (st.verticalOverflow == VerticalWrapMode::Truncate && H > 0) {
    float h = 0;
    shown = 0;
    for (const LaidLine& l : laid) {
      // Stops at the first line that does not fit, even if a later one is smaller. With H = 40 and
      // lines of 16.1, two are shown.
      if (h + l.height > H + 1e-3f) break;
      h += l.height;
      ++shown;
    }
    truncated = shown < laid.size();
  }
  float shownHeight = 0;
  for (size_t i = 0; i < shown; ++i) shownHeight += laid[i].height;

  int anchor = static_cast<int>(st.textAnchor);
  // Reads the anchor as row * 3 + column: value 5 gives alignX 1 and alignY 0.5.
  float alignX = static_cast<float>(anchor % 3) * 0.5f, alignY = static_cast<float>(anchor / 3) * 0.5f;
  // The origin is the pivot and y points up: a 200 by 100 rectangle with a centred pivot has left
  // -100 and top 50.
  float left = -st.pivot.x * W, top = (1 - st.pivot.y) * H;
  float y = top - (H - shownHeight) * alignY;

  // -1 stays on glyphs in no shown line: newlines and truncated characters.
  std::vector<int> lineOf(gs.size(), -1);
  std::vector<float> xOf(gs.size(), 0);
  std::vector<float> centreOf(gs.size(), 0);
  float minX = mathf::Infinity, maxX = -mathf::Infinity;
  for (size_t li = 0; li < shown; ++li) {
    const LaidLine& l = laid[li];
    float x = left + (W - l.width) * alignX;
    minX = mathf::Min(minX, x);
    maxX = mathf::Max(maxX, x + l.width);
    TextLineInfo info;
    info.startCharIdx = l.start;
    info.charCount = l.end - l.start;
    info.topY = y;
    info.height = l.height;
    info.width = l.width;
    lines_.push_back(info);
    float centre = y - l.height * 0.5f;
    for (int k = l.start; k < l.end; ++k) {
      lineOf[static_cast<size_t>(k)] = static_cast<int>(li);
      xOf[static_cast<size_t>(k)] = x;
      centreOf[static_cast<size_t>(k)] = centre;
      x += Adv(gs[static_cast<size_t>(k)]);
    }
    y -= l.height;
  }
  // Replaces the infinities, which would otherwise end up in the extents.
  if (shown == 0) minX = maxX = left;
  // y has moved down past each shown line, so it is now the bottom edge; the top is worked out
  // again.
  extents_ = Rect::MinMaxRect(minX, y, maxX, top - (H - shownHeight) * alignY);

  chars_.reserve(gs.size());
  // Hidden glyphs get an entry too, so that the glyph ranges in lines_ stay valid indices into
  // chars_.
  for (size_t k = 0; k < gs.size(); ++k) {
    const Glyph& g = gs[k];
    TextCharInfo ci;
    ci.codepoint = g.cp;
    ci.sourceIndex = g.utf16;
    ci.line = lineOf[k];
    ci.size = g.size;
    ci.charWidth = Adv(g);
    ci.bold = g.bold;
    ci.italic = g.italic;
    ci.hasColor = g.hasColor;
    ci.color = g.color;
    ci.cursorPos = {xOf[k], centreOf[k] + g.size * 0.5f};
    ci.visible = ci.line >= 0 && g.cp != '\n' && !IsSpace(g.cp) && ci.charWidth > 0;
    if (ci.visible) {
      // Numbered in the order the quads are pushed, so quad i starts at verts_[4 * i]; the
      // recolouring above depends on it.
      ci.visibleIndex = visibleCount_++;
      float x0 = ci.cursorPos.x, x1 = x0 + ci.charWidth;
      float y1 = ci.cursorPos.y, y0 = y1 - g.size;
      float shear = g.italic ? textmodel::kItalicShear * g.size : 0;
      Color32 c(g.hasColor ? g.color : st.color);
      // Only the top corners take the shear, which slants the quad: 4 units at size 20.
      verts_.push_back({{x0 + shear, y1, 0}, c, {0, 1}});
      verts_.push_back({{x1 + shear, y1, 0}, c, {1, 1}});
      verts_.push_back({{x1, y0, 0}, c, {1, 0}});
      verts_.push_back({{x0, y0, 0}, c, {0, 0}});
    }
    chars_.push_back(ci);
  }
  lastResult_ = !truncated;
  return lastResult_;
}

// Neither preferred-size query touches the cached layout, and both measure at scale 1.
float TextGenerator::GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings) {
  std::vector<Glyph> gs = Parse(text, settings, 1.0f);
  return MaxWidth(LayoutLines(gs, 0, settings.lineSpacing, static_cast<float>(settings.fontSize)));
}

float TextGenerator::GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings) {
  std::vector<Glyph> gs = Parse(text, settings, 1.0f);
  float w = settings.horizontalOverflow == HorizontalWrapMode::Wrap ? settings.generationExtents.x : 0;
  return TotalHeight(LayoutLines(gs, w, settings.lineSpacing, static_cast<float>(settings.fontSize)));
}

// ---- Text

void Text::Changed(bool layout) {
  // The mesh is stale after any change, but a layout rebuild is asked for only when the caller
  // says so.
  SetVerticesDirty();
  if (layout) SetLayoutDirty();
}

// Setting an equal value returns early and causes no rebuild; the other setters do the same.
void Text::text(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  Changed(true);
}

void Text::font(std::string name) {
  if (name == font_) return;
  font_ = std::move(name);
  Changed(true);
}

void Text::fontSize(int size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  Changed(true);
}

void Text::fontStyle(FontStyle s) {
  if (s == fontStyle_) return;
  fontStyle_ = s;
  Changed(true);
}

void Text::alignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  // Alignment moves lines without changing the preferred size, so no layout rebuild is needed.
  Changed(false);
}

void Text::lineSpacing(float s) {
  if (s == lineSpacing_) return;
  lineSpacing_ = s;
  Changed(true);
}

void Text::supportRichText(bool on) {
  if (on == richText_) return;
  richText_ = on;
  Changed(true);
}

void Text::horizontalOverflow(HorizontalWrapMode m) {
  if (m == hOverflow_) return;
  hOverflow_ = m;
  Changed(true);
}

void Text::verticalOverflow(VerticalWrapMode m) {
  if (m == vOverflow_) return;
  vOverflow_ = m;
  Changed(true);
}

void Text::resizeTextForBestFit(bool on) {
  if (on == bestFit_) return;
  bestFit_ = on;
  Changed(true);
}

void Text::resizeTextMinSize(int s) {
  if (s == minSize_) return;
  minSize_ = s;
  Changed(true);
}

void Text::resizeTextMaxSize(int s) {
  if (s == maxSize_) return;
  maxSize_ = s;
  Changed(true);
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
  TextGenerationSettings s;
  s.fontSize = fontSize_;
  s.lineSpacing = lineSpacing_;
  s.richText = richText_;
  s.fontStyle = fontStyle_;
  s.textAnchor = alignment_;
  s.horizontalOverflow = hOverflow_;
  s.verticalOverflow = vOverflow_;
  s.resizeTextForBestFit = bestFit_;
  s.resizeTextMinSize = minSize_;
  s.resizeTextMaxSize = maxSize_;
  s.color = color();
  s.generationExtents = extents;
  RectTransform* rt = rectTransform();
  s.pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
  return s;
}

void Text::Refresh() {
  RectTransform* rt = rectTransform();
  Rect r = rt ? RectTransformUtil::GetRect(rt) : Rect{};
  // Called freely, since Populate returns early when nothing has changed.
  generator_.Populate(text_, GetGenerationSettings(r.size()));
}

const TextGenerator& Text::cachedTextGenerator() {
  Refresh();
  return generator_;
}

float Text::preferredWidth() const {
  TextGenerationSettings s = GetGenerationSettings(Vector2{0, 0});
  // The preferred size is that of the set font size, not of the one best fit would pick.
  s.resizeTextForBestFit = false;
  return layoutGenerator_.GetPreferredWidth(text_, s);
}

float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  // The height depends on the current width through wrapping, so the width has to be settled
  // before this is read.
  Rect r = rt ? RectTransformUtil::GetRect(rt) : Rect{};
  TextGenerationSettings s = GetGenerationSettings(Vector2{r.width, 0});
  s.resizeTextForBestFit = false;
  return layoutGenerator_.GetPreferredHeight(text_, s);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Refresh();
  const auto& verts = generator_.verts();
  // Written as q + 3 < size because size - 4 would wrap around for an empty, unsigned size.
  for (size_t q = 0; q + 3 < verts.size(); q += 4) vh.AddUIVertexQuad(&verts[q]);
}

}  // namespace engine
