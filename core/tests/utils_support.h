#pragma once
// Test helpers for the core helpers: a pinned time zone, a pinned device clock and small config tables.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "config/text_db.h"
#include "core/utils/time_text.h"

namespace varel::testing {

// Sets TZ for the test's lifetime and restores the previous setting.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};

// The device clock pinned at a Unix time (milliseconds), movable by the test.
class ScopedDeviceClock {
 public:
  explicit ScopedDeviceClock(int64_t unixMillis) : millis_(std::make_shared<int64_t>(unixMillis)) {
    auto millis = millis_;
    varel::game::Utils::SetDeviceClockForTesting([millis] {
      return std::chrono::system_clock::time_point(std::chrono::milliseconds(*millis));
    });
  }
  ~ScopedDeviceClock() { varel::game::Utils::SetDeviceClockForTesting(nullptr); }
  void Set(int64_t unixMillis) { *millis_ = unixMillis; }

 private:
  std::shared_ptr<int64_t> millis_;
};

// Creates the accessor singleton and loads `rows` as its table (named after the row class).
template <class DB>
std::shared_ptr<DB> LoadTable(const std::string& tableName, nlohmann::json rows) {
  DB::Create();
  DB::gi()->Init(nlohmann::json{{tableName, std::move(rows)}});
  return DB::gi();
}

// The words the duration, date and numeral texts fetch by id.
inline void LoadTimeWords() {
  nlohmann::json rows = nlohmann::json::array();
  auto add = [&](int id, const char* text) { rows.push_back({{"Id", id}, {"Text", text}}); };
  add(2245, "天");
  add(2371, "小时");
  add(2484, "分钟");
  add(278, "天后");
  add(2483, "小时后");
  add(2478, "秒");
  add(2243, "月");
  add(2244, "日");
  const char* digits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  for (int d = 0; d < 10; ++d) add(2419 + d, digits[d]);
  add(2429, "十");
  add(2430, "百");
  add(2431, "千");
  add(2432, "万");
  add(2433, "亿");
  LoadTable<varel::game::TextDB>("Text", rows);
}

}  // namespace varel::testing
