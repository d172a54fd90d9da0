#pragma once
// Local notifications: on every pause or resume the phone is told again when vitality will be full, when
// the two timed-vitality periods open and when the first running exploration task ends, as the player's
// switches allow. The host app schedules them (Android only).
#include <cstdint>
#include <optional>

#include "core/singleton.h"

namespace varel::game {

class NotificationService : public BaseService<NotificationService> {
 public:
  static constexpr const char* kFullKey = "vitality_Full";
  static constexpr const char* kCollectKey = "vitality_Collect";

  // At login: everything the app registered before goes.
  void Init() { ClearNotification(); }
  void ClearNotification();
  // Clears, then registers from the current values.
  void RegisterNotification();

  // The player's switches, stored per account (on by default).
  bool vitality_Full() const;
  void vitality_Full(bool on);
  bool vitality_Collect() const;
  void vitality_Collect(bool on);

  void RegisterFull_Android();
  void RegisterCollect_Android();
  void RegisterExlopreTime_Android();
  void RegisterFull_IOS() {}
  void RegisterCollect_IOS() {}
  void RegisterExploreTime_IOS() {}

  // The moments in Unix seconds; none when the tables cannot give one (no row, a bad hour, no cool-down).
  std::optional<int64_t> FindFullTime() const;
  std::optional<int64_t> FindCollectTime_morning() const;
  std::optional<int64_t> FindCollectTime_afternoon() const;

  // The end of the first running exploration task (server Unix seconds), -1 when none runs.
  static int64_t FastestOverTaskTime();
};

}  // namespace varel::game
