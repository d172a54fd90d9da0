#pragma once
// Nations the player has reached and their reputation, as the server reports them. A nation is unlocked
// exactly when the server has sent a record for it.
#include <map>

#include "core/singleton.h"
#include "net/network_manager.h"
#include "proto/logic_fwd.h"

namespace varel::game {

struct NationReputation {
  int id = 0;
  int exp = 0;
  int level = 0;
};

class NationService : public BaseService<NationService> {
 public:
  std::map<int, NationReputation> Countrys;

  void InitializeData(const l2c_initialize& data);
  void LogicMsgL2CUpdNation(TcpClientEventArgs e);
  bool UnlockedCountry(int countryId) const { return Countrys.contains(countryId); }

 private:
  NetworkManager::Handler handler;  // the registered push handler, dropped before each login's new one
};

}  // namespace varel::game
