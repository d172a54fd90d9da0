#pragma once
// The player's account record as the client keeps it.
#include <string>

#include "core/singleton.h"

namespace varel::game {

struct AccountData {
  int vitality = 0;   // current vitality
  std::string name;
  int maxNormal = 0;  // the furthest normal stage reached
};

class AccountDataService : public BaseService<AccountDataService> {
 public:
  AccountData& getAccountData() { return accountData; }

 private:
  AccountData accountData;
};

}  // namespace varel::game
