/*
 * Cuts a rich text into tokens once, in the constructor: runs of visible text with their unit
 * counts, and recognised tags. Build replays those tokens until the requested units are used up,
 * then closes the tags still open, innermost first. Both measure characters with CharAt, so their
 * counts agree. Build is const but writes the shared scratch list open_, so two threads must not
 * run it on one object at the same time.
 */
#include "engine/tween/rich_text.h"

#include <algorithm>
#include <string_view>

namespace engine {

namespace {

// Tags that enclose text and so need closing; the others stand alone.
constexpr std::string_view kPaired[] = {
    "b",       "i",         "u",         "s",          "color",     "size",       "material",    "sup",
    "sub",     "mark",      "font",      "link",       "voffset",   "align",      "nobr",        "style",
    "lowercase", "uppercase", "smallcaps", "allcaps",  "cspace",    "mspace",     "indent",      "line-height",
    "line-indent", "width", "margin",    "font-weight", "gradient", "rotate",     "noparse"};
constexpr std::string_view kSingle[] = {"quad", "sprite", "space", "pos", "br", "page", "alpha"};

bool Contains(const std::string_view* begin, const std::string_view* end, std::string_view name) {
  return std::find(begin, end, name) != end;
}

// Bytes and UTF-16 code units of the UTF-8 character at `i`; a malformed byte is one unit (U+FFFD).
struct Char {
  uint32_t bytes;
  uint32_t units;
};
Char CharAt(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  uint32_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b < 0x80) return {1, 1};
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return {1, 1};
  }
  // A sequence cut off by the end of the text is malformed, so only its lead byte is consumed and
  // scanning resumes at the next byte.
  if (i + need >= s.size()) return {1, 1};
  if (byte(i + 1) < lo || byte(i + 1) > hi) return {1, 1};
  for (uint32_t k = 2; k <= need; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return {1, 1};
  // Four-byte characters lie above U+FFFF and take a surrogate pair in UTF-16, hence two units.
  return {need + 1, need == 3 ? 2u : 1u};
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool NameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

uint32_t RichTextReveal::NameIndex(std::string name) {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<uint32_t>(i);
  names_.push_back(std::move(name));
  return static_cast<uint32_t>(names_.size() - 1);
}

RichTextReveal::RichTextReveal(std::string text) : text_(std::move(text)) {
  const std::string_view s = text_;
  size_t runStart = 0, runUnits = 0, opens = 0;
  auto flush = [&](size_t end) {
    if (end > runStart)
      tokens_.push_back(Token{Kind::Text, static_cast<uint32_t>(runStart), static_cast<uint32_t>(end - runStart),
                              static_cast<uint32_t>(runUnits), 0});
    runUnits = 0;
  };
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      size_t close = s.find('>', i + 1);
      std::string_view inner = close == std::string_view::npos ? std::string_view() : s.substr(i + 1, close - i - 1);
      // With another '<' before the '>', this one is plain text and the scan moves on by one
      // character: "<<b>" shows "<" and then opens b.
      if (close != std::string_view::npos && inner.find('<') == std::string_view::npos && !inner.empty()) {
        bool closing = inner.front() == '/';
        std::string_view body = closing ? inner.substr(1) : inner;
        std::string name;
        bool ok = false;
        if (!closing && !body.empty() && body.front() == '#') {
          name = "color";  // <#rrggbb> shorthand, closed by </color>
          ok = true;
        } else {
          size_t n = 0;
          while (n < body.size() && NameChar(body[n])) ++n;
          name = Lower(body.substr(0, n));
          std::string_view rest = body.substr(n);
          // A closing tag must end right after its name, while an opening one may go on with '='
          // or a space: "<size=40>" gives the name "size", but "</b >" stays visible.
          ok = n > 0 && (closing ? rest.empty() : (rest.empty() || rest.front() == '=' || rest.front() == ' '));
        }
        bool paired = ok && Contains(std::begin(kPaired), std::end(kPaired), name);
        bool single = ok && Contains(std::begin(kSingle), std::end(kSingle), name);
        if (paired || single) {
          flush(i);
          Kind kind = closing ? Kind::Close : (paired ? Kind::Open : Kind::Single);
          if (kind == Kind::Open) ++opens;
          tokens_.push_back(Token{kind, static_cast<uint32_t>(i), static_cast<uint32_t>(close + 1 - i), 0,
                                  NameIndex(std::move(name))});
          i = close + 1;
          runStart = i;
          continue;
        }
      }
    }
    Char c = CharAt(s, i);
    runUnits += c.units;
    visible_ += c.units;
    i += c.bytes;
  }
  flush(s.size());
  // Every opening tag could be open at once, so this room spares Build from growing the list.
  open_.reserve(opens);
}

void RichTextReveal::Build(size_t units, std::string& out) const {
  out.clear();
  if (units >= visible_) {
    out.append(text_);
    return;
  }
  const std::string_view s = text_;
  open_.clear();
  size_t left = units;
  for (const Token& t : tokens_) {
    // Tags after the last shown character are not copied: two units of "<b>ab</b>c" stop after
    // "ab", and the loop at the end supplies "</b>".
    if (left == 0) break;
    switch (t.kind) {
      case Kind::Text: {
        if (t.units <= left) {
          out.append(s.substr(t.begin, t.length));
          left -= t.units;
          break;
        }
        size_t i = t.begin, end = t.begin + t.length;
        while (i < end) {
          Char c = CharAt(s, i);
          // A two-unit character does not fit when one unit is left, so it is held back whole.
          if (c.units > left) break;
          left -= c.units;
          i += c.bytes;
        }
        out.append(s.substr(t.begin, i - t.begin));
        left = 0;
        break;
      }
      case Kind::Open:
        out.append(s.substr(t.begin, t.length));
        open_.push_back(t.name);
        break;
      case Kind::Close: {
        out.append(s.substr(t.begin, t.length));
        auto it = std::find(open_.rbegin(), open_.rend(), t.name);
        // Only the innermost open tag of that name goes, so in overlapping "<b><i></b>" the i
        // stays open. A closing tag without a match is copied and changes nothing here.
        if (it != open_.rend()) open_.erase(std::next(it).base());
        break;
      }
      case Kind::Single:
        out.append(s.substr(t.begin, t.length));
        break;
    }
  }
  for (size_t k = open_.size(); k-- > 0;) {
    out += "</";
    out += names_[open_[k]];
    out += '>';
  }
}

}  // namespace engine
