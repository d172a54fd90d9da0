/*
 * Keeps a server clock running between messages by storing one server time together with the
 * engine's real-time reading at that moment and adding the difference on each read. SetServerTime
 * replaces both values together, so a refused time leaves the pair consistent. The stopwatch
 * component sums frame deltas on its own and shares nothing with that clock.
 */
#include "core/time_service.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::TimeRecord, engine::Component) {
  using varel::game::TimeRecord;
  t.Field("timeTxt", &TimeRecord::timeTxt);
  t.Field("time", &TimeRecord::time);
  t.Field("isRecord", &TimeRecord::isRecord);
}

namespace varel::game {

void TimeService::SetServerTime(int64_t time) {
  // Any date arithmetic on a time far out of range overflows.
  if (time < 0 || time > kLatestTime) {
    engine::console::Error(fmt::format("TimeService: the server's time {} is out of range; the clock goes on as it was",
                                       time));
    return;
  }
  markTime = static_cast<float>(engine::Time::realtimeSinceStartup());
  _serverTime = time;
  int64_t deviceNow = engine::mathf::TruncToLong(Utils::ConvertDateTimeInt(DateTime::Now()));
  timeDifference = deviceNow - time;
}

int64_t TimeService::GetTime_UnixLong() const {
  // Fractions are cut: 2.9 s after a server time of 100 this gives 102.
  return _serverTime + engine::mathf::TruncToLong(engine::Time::realtimeSinceStartup() - markTime);
}

DateTime TimeService::GetTime_DateTime() const {
  return Utils::ConvertIntDateTime(static_cast<double>(GetTime_UnixLong()));
}

void TimeRecord::OnFirstFrame() {
  // Removes just this component, not its object; clearing isRecord later only pauses the count.
  if (!isRecord) engine::Object::Destroy(this);
}

void TimeRecord::OnFrame() {
  if (!isRecord) return;
  time += engine::Time::deltaTime();
  timeTxt = fmt::format("{:.3f}", time);
}

void TimeRecord::OnDisabled() {
  time = 0;
  timeTxt = "0";
}

}  // namespace varel::game
