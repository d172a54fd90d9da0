#pragma once
// The activity stage table: one row per stage of the activity maps.
#include "config/base_db.h"

namespace varel::game {

struct ActivityStageDataModel {
  int Id = 0;
  int SpecialUnlockText = 0;  // text id explaining the lock, 0 for none
};

class ActivityStageDataDB : public BaseDB<ActivityStageDataDB, ActivityStageDataModel> {};

}  // namespace varel::game
