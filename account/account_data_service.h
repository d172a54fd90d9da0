#pragma once
// The player's account record as the client keeps it.
#include <cstdint>
#include <map>
#include <string>

#include "core/singleton.h"

namespace varel::game {

struct AccountData {
  int vitality = 0;   // current vitality
  int vitalityCooldown = 0;     // seconds until the next point, as the server last said
  int vitalityRefreshTime = 0;  // whole seconds since app start when that was received
  std::string name;
  int maxNormal = 0;  // the furthest normal stage reached
  int64_t exp = 0;      // account experience
  int64_t fishExp = 0;  // fishing experience
  std::map<int, int64_t> nationExp;  // prestige by country id
};

class AccountDataService : public BaseService<AccountDataService> {
 public:
  AccountData& getAccountData() { return accountData; }

  int MaxVitality = 0;  // the cap for the player's level (month-card extra included)
  int GetMaxVitality() const { return MaxVitality; }

 private:
  AccountData accountData;
};

}  // namespace varel::game
