#pragma once
// How much of a server's refusals reaches the log. A connection logs each kind once (Connection::FirstOf);
// across its connections a server logs each kind at most once a minute, the refusals held back in between
// counted into the kind's next line: many connections then write no more than one would.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace varel::standin {

class RefusalLog {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  // How often a kind may reach the log, whichever connections it comes from.
  static constexpr std::chrono::seconds kWindow{60};
  // The kinds remembered at once: past it those whose minute has run out are forgotten, and a new kind is
  // held back while none has.
  static constexpr size_t kMaxKinds = 4096;

  explicit RefusalLog(Now now = Clock::now) : now_(std::move(now)) {}
  // The clock the window is measured by (a test's own).
  void SetClock(Now now);

  // One refusal of `kind`, `first` when it is the first of the kind on its connection. True when its line
  // goes out now (the first on its connection, and no line of the kind in the last minute), `held` then set
  // to the refusals of the kind left out of the log since the kind's last line.
  bool Admit(const std::string& kind, bool first, uint64_t& held);

 private:
  struct Kind {
    bool logged = false;
    Clock::time_point at;
    uint64_t held = 0;
  };
  std::mutex mutex_;
  Now now_;
  std::map<std::string, Kind> kinds_;
};

}  // namespace varel::standin
