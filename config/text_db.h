#pragma once
// The text table: every text the player sees, by numeric id.
#include <string>
#include <vector>

#include "config/base_db.h"

namespace varel::game {

struct TextModel {
  int Id = 0;
  std::string Text;

  // Text with every backslash-n pair turned into a line break.
  std::string ReturnText() const;
  // Text with each placeholder <pN> replaced by argument N (from 1).
  std::string ReplaceParms(const std::vector<std::string>& para) const;
};

class TextDB : public BaseDB<TextDB, TextModel> {};

}  // namespace varel::game
