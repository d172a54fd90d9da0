#pragma once
// The text table: every text the player sees, by numeric id.
#include <string>

#include "config/base_db.h"

namespace varel::game {

struct TextModel {
  int Id = 0;
  std::string Text;

  // Text with every backslash-n pair turned into a line break.
  std::string ReturnText() const;
};

class TextDB : public BaseDB<TextDB, TextModel> {};

}  // namespace varel::game
