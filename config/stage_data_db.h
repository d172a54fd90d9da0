#pragma once
// The stage table: one row per stage of the stage maps.
#include "config/base_db.h"

namespace varel::game {

struct StageDataModel {
  int Id = 0;
  int Chapter = 0;  // chapter id
  int Title = 0;    // text id
};

class StageDataDB : public BaseDB<StageDataDB, StageDataModel> {};

}  // namespace varel::game
