#pragma once
// Texts and named constants.
#include <string>
#include <vector>

#include "config/table_decl.h"

#define VAREL_COLS_Text(C) \
  C(int, Id) \
  C(string, Text)
#define VAREL_COLS_Constant(C) \
  C(string, Id) \
  C(int, Value) \
  C(float, ValueFloat) \
  C(string, ValueStr) \
  C(string, Desc)

namespace varel::game {

VAREL_TABLE_PARTS(Text)
struct TextModel {
  VAREL_COLUMNS(Text)

  // Text with every backslash-n pair turned into a line break.
  std::string ReturnText() const;
  // Text with each placeholder <pN> replaced by value N (from 1), in order, so a value holding a later
  // placeholder is filled in too; line-break pairs stay as they are.
  std::string ReplaceParms(const std::vector<std::string>& parms) const;
  template <class... A>
  std::string ReplaceParms(const A&... parms) const {
    return ReplaceParms(std::vector<std::string>{detail::ValueText(parms)...});
  }
};
VAREL_TABLE_DB(Text)

VAREL_TABLE_PARTS(Constant)
struct ConstantModel {
  VAREL_COLUMNS(Constant)

  // Whether ValueStr, read as a list of ids, holds `id` as a whole entry (any run of non-digits separates
  // entries, so 12 is not found in "112|5").
  bool ValueStrHasId(int id) const;
};
VAREL_TABLE_DB(Constant)

}  // namespace varel::game
