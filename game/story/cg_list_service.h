#pragma once
// The CG pictures the player has unlocked: asked of the server once after each login, the first time
// anything needs them, and grown by its pushes, which also queue the popup presenting each new picture.
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"

namespace varel::game {

struct TcpClientEventArgs;

class CGListService : public BaseService<CGListService> {
 public:
  std::vector<int> UnlockCgIDs;  // in the order learnt, no repeats
  bool isInited = false;

  // At each login: the push handler, and the set forgotten on logging out.
  void InitializeData();
  void ResetData();
  // Makes sure the set is known, then calls `onBack`; a failed request calls nothing and asks again next time.
  void InitCgList(CallBack<> onBack);
  void LogicMsgL2CUnlockCgUpd(TcpClientEventArgs args);
};

}  // namespace varel::game
