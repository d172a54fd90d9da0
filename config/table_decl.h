#pragma once
// Declares config tables from their column lists. A table's columns are one list macro,
//   #define VAREL_COLS_Reward(C) C(int, Id) C(int, Type) C(string, Name)
// (types int, float, string), from which the row class, its list holder, its accessor and its mapping are
// expanded, so every column is spelled once:
//   VAREL_TABLE(Reward)           row class RewardModel, list holder RewardData, accessor RewardDB
//   VAREL_TABLE_ROW(Reward) + ... the row class is written by hand around VAREL_COLUMNS(Reward), for rows
//                                 with operations of their own; VAREL_TABLE_DB(Reward) the plain accessor
// and, in the group's .cpp, VAREL_TABLE_INFO(Reward) (config/table_info.h).
#include <memory>
#include <string>
#include <vector>

#include "config/base_db.h"

#define VAREL_CT_int int
#define VAREL_CT_float float
#define VAREL_CT_string std::string
#define VAREL_COLUMN_MEMBER(type, name) VAREL_CT_##type name{};
#define VAREL_COLUMNS(Name) VAREL_COLS_##Name(VAREL_COLUMN_MEMBER)

// The list holder (its one member is named after the row class) and the mapping's declaration.
#define VAREL_TABLE_PARTS(Name)                                                        \
  struct Name##Model;                                                                  \
  struct Name##Data {                                                                  \
    std::vector<std::shared_ptr<::varel::game::Name##Model>> Name##Model;              \
    static std::vector<std::shared_ptr<::varel::game::Name##Model>>& List(Name##Data& d) { \
      return d.Name##Model;                                                            \
    }                                                                                  \
  };                                                                                   \
  template <>                                                                          \
  const TableInfo& RowInfo<Name##Model>();

#define VAREL_TABLE_DB(Name) \
  class Name##DB : public BaseDB<Name##DB, Name##Model, Name##Data> {};

#define VAREL_TABLE(Name)                  \
  VAREL_TABLE_PARTS(Name)                  \
  struct Name##Model {                     \
    VAREL_COLUMNS(Name)                    \
  };                                       \
  VAREL_TABLE_DB(Name)
