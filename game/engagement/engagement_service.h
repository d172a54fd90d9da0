#pragma once
// Dates per character.
#include <memory>
#include <vector>

#include "core/singleton.h"

namespace varel::game {

class Resource;

class EngagementService : public BaseService<EngagementService> {
 public:
  // The selected character's favourability level and experience saved when the current date started.
  int oldFavorabilityLevel = 0;
  int oldFavorabilityExp = 0;
  // What the player received as gifts in the current date story (emptied when a date starts).
  std::vector<std::shared_ptr<Resource>> curStoryRecieveGiftsList;
};

}  // namespace varel::game
