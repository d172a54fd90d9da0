#pragma once
// The rich-text marks of dialogue lines ("<color=..><size=..>text</size></color>") and the component that
// puts the player's name into a label's text.
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Text;
}

namespace varel::game {

// One marked segment of a line, in UTF-16 units of the line as shown (tags included).
struct RegexInfo {
  int startCharIndex = 0;
  int endCharIndex = 0;  // exclusive

  bool JugeInSide(int charIndex) const { return startCharIndex <= charIndex && charIndex < endCharIndex; }
};

struct DialogMark {
  std::string color, size, text;
  RegexInfo span;
};

// The rich-text pattern's matches in `line`, in order; the dot also matches line breaks.
std::vector<DialogMark> FindDialogMarks(const std::string& line);
// The spans alone, as the dialogue box asks them while it types a line.
std::vector<RegexInfo> DialogRegexInfos(const std::string& line);

// Puts the player's name into its label's text each time it is enabled.
class NameReplacement : public engine::Component {
  ENGINE_REFLECT(NameReplacement)

 public:
  void OnEnabled() override;
};

// A group of text fields (the battle cut-in keeps one per content type).
struct DialogTexts {
  std::vector<engine::Ref<engine::Text>> Texts;
};

}  // namespace varel::game
