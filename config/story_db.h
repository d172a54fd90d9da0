#pragma once
// The story table: one row per story.
#include "config/base_db.h"

namespace varel::game {

struct StoryModel {
  int Id = 0;
  int Type = 0;
};

class StoryDB : public BaseDB<StoryDB, StoryModel> {};

}  // namespace varel::game
