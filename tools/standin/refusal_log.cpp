/*
 * Decides under one mutex whether a refusal's line goes out now or is only counted towards its
 * kind's next line.
 */
#include "tools/standin/refusal_log.h"

#include <iterator>

namespace varel::standin {

void RefusalLog::SetClock(Now now) {
  std::lock_guard lock(mutex_);
  now_ = std::move(now);
}

bool RefusalLog::Admit(const std::string& kind, bool first, uint64_t& held) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = now_();
  auto it = kinds_.find(kind);
  if (it == kinds_.end()) {
    if (kinds_.size() >= kMaxKinds)
      for (auto k = kinds_.begin(); k != kinds_.end();)
        k = now - k->second.at >= kWindow ? kinds_.erase(k) : std::next(k);
    if (kinds_.size() >= kMaxKinds) return false;
    it = kinds_.emplace(kind, Kind{}).first;
  }
  Kind& k = it->second;
  // `logged` is tested before the time: a new entry's `at` is still the clock's epoch, not the
  // time of a line.
  if (!first || (k.logged && now - k.at < kWindow)) {
    ++k.held;
    return false;
  }
  held = k.held;
  k = {true, now, 0};
  return true;
}

}  // namespace varel::standin
