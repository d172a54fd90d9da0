#pragma once
// The player's account record as the client keeps it: name, vitality with its countdown, stage progress.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/singleton.h"
#include "engine/base/join.h"

class l2c_initialize;

namespace varel::game {

struct TcpClientEventArgs;

struct AccountData {
  int vitality = 0;  // as the server last gave it; not clamped to the cap
  int lastRecoverVitalityTime = 0;
  int vitalityCooldown = 0;     // seconds until the next point, counted from vitalityRefreshTime
  int vitalityRefreshTime = 0;  // whole seconds of real time since start when that was stored
  std::string name;
  int maxNormal = 0;     // the furthest normal stage passed (StageData id), 0 before the first
  int maxDifficult = 0;  // the same for hard stages
  int restRcvTime = 0;
  int64_t createTime = 0;  // the character's creation time, in the server's unit
  int64_t exp = 0;      // account experience
  int64_t fishExp = 0;  // fishing experience
  std::map<int, int64_t> nationExp;  // prestige by country id
};

class AccountDataService : public BaseService<AccountDataService> {
 public:
  static constexpr const char* kPlayerNamePref = "PlayerName";

  // The held record itself (an empty one while none is held); read every frame by the countdowns, so no
  // copy.
  AccountData& getAccountData() { return accountData; }
  const AccountData& getAccountData() const { return accountData; }
  // False before the first login snapshot and after logout.
  bool HasAccountData() const { return held; }

  // A new record from a login snapshot's values; the refresh time is taken now. Keeps the name for the
  // customer-service requests and drops the record at the next logout.
  void InitializeData(const AccountData& snapshot);
  // The same from the logic server's login snapshot; also starts taking the player pushes (59801, beside
  // the other services' handlers of that id; held once however many logins the run sees).
  void InitializeData(const l2c_initialize& snapshot);
  // The player push: vitality with its countdown, the name, the stage progress. Ignored while no record
  // is held.
  void OnLogicMsgL2CUpdPlayer(const TcpClientEventArgs& args);
  // Raises "VITALITY_CHANGED_BEFORE" and "VITALITY_CHANGED" on every call, also when nothing changed.
  void UpdateVitality(int value, int cooldown);
  // Stores a changed name and raises "NAME_CHANGED"; the same name changes nothing.
  void UpdateName(const std::string& value);
  // Drops the record and the kept name, so that nothing sent after a logout carries this account's name.
  void ResetData();

  // The vitality cap at the player's level, and at a given level: the level's "MaxVitality" plus the
  // Constant "MonthCardExtraVitality" while a month card runs.
  int GetMaxVitality() const;
  int GetMaxVitalityWithLevel(int level) const;

  // A cap fixed by hand replaces the tables' cap at the player's level (tools and tests without tables).
  std::optional<int> MaxVitality;

 private:
  AccountData accountData;
  bool held = false;
  bool listening = false;
  bool takingPushes = false;
};

}  // namespace varel::game
