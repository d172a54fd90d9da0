#pragma once
// Growth requests: a character's level-up with experience items.
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "frame/items/materials.h"

namespace varel::game {

class RoleLevelUpServiceData {
 public:
  int roleid = 0;
  std::vector<Materials> foods;
};

class UpgradeService : public BaseService<UpgradeService> {
 public:
  // Both callbacks are required. The new level reaches the roster by the server's push, not this reply.
  void RoleLevelUp(const RoleLevelUpServiceData& serviceData, CallBack<> successCallBack, CallBack<> failCallBack);
};

}  // namespace varel::game
