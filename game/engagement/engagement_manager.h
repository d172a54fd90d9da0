#pragma once
// Dates.
#include <string>

#include "core/singleton.h"
#include "engine/base/log.h"

namespace varel::game {

class EngagementManager : public SingleMonoBehaviour<EngagementManager> {
 public:
  // Some date of a character who can be dated is new.
  bool haveNewEngagement = false;
  int roleId = 0;
  // The date being played or shown; 0 while none is.
  int SelectEngagementID = 0;

  // Dates are not built yet: the role is kept and the origin view stays.
  template <class View>
  void EnterEngagementView(View* origin, int roleID) {
    (void)origin;
    if (roleID <= 0) {
      engine::console::Error("EnterEngagementView: no role " + std::to_string(roleID));
      return;
    }
    roleId = roleID;
    engine::console::Log("EnterEngagementView: the dating screen of role " + std::to_string(roleID) + " is not built yet");
  }
};

}  // namespace varel::game
