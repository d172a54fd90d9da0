#pragma once
// Dates.
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "game/engagement/engagement_info.h"

namespace varel::game {

class EngagementManager : public SingleMonoBehaviour<EngagementManager> {
 public:
  // Some date of a character who can be dated is new.
  bool haveNewEngagement = false;
  int roleId = 0;
  // The date being played or shown; 0 while none is.
  int SelectEngagementID = 0;
  // Each role's dates of one kind, by role id.
  engine::OrderedMap<int, std::vector<std::shared_ptr<EngagementInfo>>> constData, sceneData, branchData;

  // The entry of a date among every role's dates of every kind, or null.
  std::shared_ptr<EngagementInfo> GetInfo(int engagementID) const;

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

  // No date has a record yet, so none is unlocked: answered at once.
  void IsUnLock(int dateId, CallBack<bool> action) {
    engine::console::Log("EngagementManager: no record of date " + std::to_string(dateId));
    if (action) action(false);
  }

  // The dating view of one date group, opened after `origin`; with dates not built, the choice is kept.
  template <class View>
  void EnterEngagementViewWithCG(View* origin, int roleID, int groupId) {
    (void)origin;
    if (roleID < 1) {
      engine::console::Error("当前男士不能识别：" + std::to_string(roleID));
      return;
    }
    roleId = roleID;
    engine::console::Error("未识别的约会跳转：" + std::to_string(groupId));
  }
};

}  // namespace varel::game
