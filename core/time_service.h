#pragma once
// The logic server's clock: the time of the last ready message plus the real time passed on the device
// since then (neither the game's time scale nor the device's date settings enter it).
#include <cstdint>
#include <string>

#include "core/singleton.h"
#include "core/utils/time_text.h"
#include "engine/object/game_object.h"

namespace varel::game {

class TimeService : public SingleClass<TimeService> {
 public:
  // The latest server time taken: the last second of the year 9999.
  static constexpr int64_t kLatestTime = 253402300799;

  // `time`: the server's Unix seconds from the ready message of a logic login. A time before 1970 or past
  // kLatestTime is refused (logged): the clock goes on as it was.
  void SetServerTime(int64_t time);
  // The server's current Unix time in seconds.
  int64_t GetTime_UnixLong() const;
  // The same as a local date-time.
  DateTime GetTime_DateTime() const;
  // Device clock minus server clock at the last ready message, in seconds (positive: the device is ahead).
  int64_t GetTimeDifference() const { return timeDifference; }

 private:
  int64_t _serverTime = 0;
  float markTime = 0;  // the engine's real-time clock when _serverTime arrived
  int64_t timeDifference = 0;
};

// A stopwatch of the scaled game time for which its object has been enabled.
class TimeRecord : public engine::Component {
 public:
  std::string timeTxt = "0";  // `time` with three decimals
  float time = 0;
  bool isRecord = true;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDisabled() override;
};

}  // namespace varel::game
