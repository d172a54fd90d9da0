#pragma once
// Growth requests: a character's level-up with experience items.
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "frame/items/materials.h"
#include "ui/widgets/claim_gate.h"

namespace varel::game {

class RoleLevelUpServiceData {
 public:
  int roleid = 0;
  std::vector<Materials> foods;
};

class UpgradeService : public BaseService<UpgradeService> {
 public:
  // Both callbacks are required. The new level reaches the roster by the server's push, not this reply.
  // A character's level-up is asked once until its answer; asked again meanwhile, nothing is sent.
  void RoleLevelUp(const RoleLevelUpServiceData& serviceData, CallBack<> successCallBack, CallBack<> failCallBack);
  ClaimGate requests;
};

}  // namespace varel::game
