#pragma once
// The encyclopedia entries and their unlocking.
#include "core/singleton.h"

namespace varel::game {

class EncyclopediaService : public BaseService<EncyclopediaService> {
 public:
  // Set when the server pushes a newly unlocked entry; cleared once its tip has been queued.
  bool HasNew = false;
  // Entries seen by the player, and unlocked entries whose title type is not 6.
  int seenCount = 0;
  int unlockedCount = 0;

  bool AllSeen() const { return seenCount >= unlockedCount; }
};

}  // namespace varel::game
