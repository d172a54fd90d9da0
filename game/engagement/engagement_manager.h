#pragma once
// Dates.
#include "core/singleton.h"

namespace varel::game {

class EngagementManager : public SingleMonoBehaviour<EngagementManager> {
 public:
  // Some date of a character who can be dated is new.
  bool haveNewEngagement = false;
};

}  // namespace varel::game
