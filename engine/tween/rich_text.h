#pragma once
// Partial views of a rich text, for typing effects: the first N visible characters, counted in UTF-16 code
// units, with every tag whole and the tags still open closed again, so each partial text is well formed.
// Tags are the rich-text ones (<b>, <i>, <color=#ff0000>, <#ff0000>, <size=40>, <sprite=1>, ...), in any
// case; anything else in angle brackets is visible text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class RichTextReveal {
 public:
  explicit RichTextReveal(std::string text);

  const std::string& Text() const { return text_; }
  // Visible UTF-16 code units, tags excluded.
  size_t VisibleLength() const { return visible_; }
  // Writes the first `units` visible code units into `out` (the whole text from VisibleLength() on). A
  // character outside the Basic Multilingual Plane shows only once both its units are in. Reuses `out`'s
  // storage.
  void Build(size_t units, std::string& out) const;

 private:
  enum class Kind : uint8_t { Text, Open, Close, Single };
  struct Token {
    Kind kind;
    uint32_t begin;
    uint32_t length;
    uint32_t units;  // Text: visible code units
    uint32_t name;   // tags: index into names_
  };
  uint32_t NameIndex(std::string name);

  std::string text_;
  std::vector<Token> tokens_;
  std::vector<std::string> names_;  // tag names in lower case
  size_t visible_ = 0;
  mutable std::vector<uint32_t> open_;  // scratch for Build: names of the tags open so far
};

}  // namespace engine
