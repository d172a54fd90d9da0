#pragma once
// The activity summary table: one row per activity, with its type and what its home-screen banner shows
// and leads to.
#include <string>

#include "config/base_db.h"

namespace varel::game {

struct ActivitySummaryModel {
  int Id = 0;
  int ActivityType = 0;  // an ActivityType member
  std::string Param1;    // sprite path of the home banner; empty: no banner
  std::string Param2;    // for some types, where the banner leads
};

class ActivitySummaryDB : public BaseDB<ActivitySummaryDB, ActivitySummaryModel> {};

}  // namespace varel::game
