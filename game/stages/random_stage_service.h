#pragma once
// Random stages' exchange: the login list, the server's add, delete and update pushes, the acceptance.
#include "core/singleton.h"
#include "net/frame.h"

namespace varel::game {

class RandomStageClientInfo;

class RandomStageService : public BaseService<RandomStageService> {
 public:
  void InitializeData();
  // Sent as a key message; the server answers with an update push.
  void C2S_RandomStageProgress(const RandomStageClientInfo& info);
  void LogicMsgL2CRandomStageUpd(TcpClientEventArgs e);
};

}  // namespace varel::game
