#pragma once
// The encyclopedia entries and their unlocking.
#include "core/singleton.h"

namespace varel::game {

class EncyclopediaService : public BaseService<EncyclopediaService> {
 public:
  // Set when the server pushes a newly unlocked entry; cleared once its tip has been queued.
  bool HasNew = false;
};

}  // namespace varel::game
