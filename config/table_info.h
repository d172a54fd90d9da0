/*
 * Pairs with the declarations in table_decl.h: each column entry becomes a name, kind and byte
 * offset, and the RowInfo specialization declared there is defined here.
 */
#pragma once
// Expands a table's column list into the description the generic row builder reads. Included by the .cpp
// of each table group only.
#include "config/table_decl.h"

// The column's type word picks the kind by token pasting, so a new type needs an entry here and a
// matching VAREL_CT_ one.
#define VAREL_CK_int ::varel::game::ColumnKind::Int
#define VAREL_CK_float ::varel::game::ColumnKind::Float
#define VAREL_CK_string ::varel::game::ColumnKind::String
// The offset is the byte distance from the start of `proto` to the member; the trailing comma lets
// entries follow one another in the array.
#define VAREL_COLUMN_INFO(type, name)                                              \
  ::varel::game::ColumnInfo{#name, VAREL_CK_##type,                                \
                            static_cast<size_t>(reinterpret_cast<const char*>(&proto.name) - \
                                                reinterpret_cast<const char*>(&proto))},

// For Reward the names are "RewardModel" and "Reward"; the statics are built once, on the first
// call.
#define VAREL_TABLE_INFO(Name)                                                               \
  template <>                                                                                \
  const ::varel::game::TableInfo& ::varel::game::RowInfo<::varel::game::Name##Model>() {     \
    static const ::varel::game::Name##Model proto{};                                         \
    static const ::varel::game::ColumnInfo columns[] = {VAREL_COLS_##Name(VAREL_COLUMN_INFO)}; \
    static const ::varel::game::TableInfo info{#Name "Model", #Name, columns,                \
                                               sizeof(columns) / sizeof(columns[0])};        \
    return info;                                                                             \
  }
