#pragma once
// Local push notifications: the reminders the phone shows while the game is away. The features that know
// the due times keep them here; RegisterNotification replaces what is registered with the platform.
#include <cstdint>
#include <string>
#include <vector>

#include "account/account_data_service.h"
#include "core/singleton.h"
#include "frame/local/native_data_manager.h"

namespace varel::game {

class NotificationService : public BaseService<NotificationService> {
 public:
  struct LocalNotification {
    std::string kind;  // "vitality_Collect", "vitality_Full" or "exploration"
    int64_t fireTime = 0;  // Unix seconds
  };
  // What is registered with the platform now.
  std::vector<LocalNotification> registered;

  // Due times (Unix seconds) kept current by the owning features: the day's vitality collect times, the
  // time vitality will be full, and the end of the fastest running exploration task (0 for none).
  std::vector<int64_t> vitalityCollectTimes;
  int64_t vitalityFullTime = 0;
  int64_t explorationEndTime = 0;

  // Clears the registered notifications and registers them again: the collect times when the player
  // wants them ("vitality_Collect"), vitality full when wanted ("vitality_Full") and vitality is below its
  // maximum, and the end of the fastest exploration task when one runs.
  void RegisterNotification() {
    registered.clear();
    auto store = NativeDataManager::gi();
    auto wanted = [&store](const char* key) { return !store || store->GetBool(key, true); };
    if (wanted("vitality_Collect"))
      for (int64_t time : vitalityCollectTimes) registered.push_back({"vitality_Collect", time});
    if (auto account = AccountDataService::gi(); account && vitalityFullTime > 0 && wanted("vitality_Full") &&
                                                 account->getAccountData().vitality < account->GetMaxVitality())
      registered.push_back({"vitality_Full", vitalityFullTime});
    if (explorationEndTime > 0) registered.push_back({"exploration", explorationEndTime});
  }
};

}  // namespace varel::game
