#pragma once
// The drop table: one element (type, id, count range) per drop id.
#include "config/base_db.h"

namespace varel::game {

struct DropModel {
  int Id = 0;
  int Type = 0;  // element type
  int ItemId = 0;
  int MinNum = 0;
  int MaxNum = 0;
};

class DropDB : public BaseDB<DropDB, DropModel> {};

}  // namespace varel::game
