#include "core/utils/time_text.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <mutex>

#include <fmt/format.h>

#include "core/core_resets.h"
#include "core/utils/table_text.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/loop/loop.h"

namespace varel::game {

namespace {

// Text ids of the words.
constexpr int kDayWord = 2245, kHourWord = 2371, kMinuteWord = 2484;
constexpr int kLeftDayWord = 278, kLeftHourWord = 2483, kLeftSecondWord = 2478;
constexpr int kMonthWord = 2243, kDayOfMonthWord = 2244;
constexpr int kDigitWords = 2419;                      // 2419 + d is the word of digit d
constexpr int kTen = 2429, kTenThousand = 2432, kHundredMillion = 2433;  // 2429..2431: ten, hundred, thousand

using Utils::detail::TableText;

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month, day;
};

Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

// 0001-01-01 counted from 1970-01-01.
constexpr int64_t kEpochDays = DaysFromCivil(1, 1, 1);

// The calendar's range, 0001-01-01 to the end of 9999, in Unix seconds: a time from a server far outside it
// would overflow the milliseconds and the ticks, so it reads as the nearer end.
constexpr double kFirstUnixSecond = static_cast<double>(kEpochDays * 86400);
constexpr double kLastUnixSecond = static_cast<double>(DaysFromCivil(10000, 1, 1) * 86400 - 1);

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Local wall-clock seconds since 1970-01-01 00:00 (as if that clock were UTC) of a Unix time, and back.
int64_t LocalWallSeconds(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 +
         tm.tm_sec;
}

int64_t UnixFromLocalWall(int64_t wallSeconds) {
  int64_t days = FloorDiv(wallSeconds, 86400);
  int64_t rest = wallSeconds - days * 86400;
  Civil c = CivilFromDays(days);
  std::tm tm{};
  tm.tm_year = static_cast<int>(c.year - 1900);
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  tm.tm_hour = static_cast<int>(rest / 3600);
  tm.tm_min = static_cast<int>(rest % 3600 / 60);
  tm.tm_sec = static_cast<int>(rest % 60);
  tm.tm_isdst = -1;  // let the zone's rules for that date decide
  return static_cast<int64_t>(std::mktime(&tm));
}

DateTime FromWall(int64_t wallSeconds, int64_t subTicks) {
  return DateTime{(wallSeconds - kEpochDays * 86400) * DateTime::TicksPerSecond + subTicks};
}

struct ClockState {
  std::mutex mutex;
  Utils::DeviceClock clock;
};
ClockState& Clock() {
  static ClockState state;
  return state;
}

std::chrono::system_clock::time_point DeviceNow() {
  auto& state = Clock();
  std::lock_guard lock(state.mutex);
  return state.clock ? state.clock() : std::chrono::system_clock::now();
}

// Nanoseconds since the Unix epoch, now.
int64_t NowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(DeviceNow().time_since_epoch()).count();
}

std::string D2(int64_t v) {
  if (v < 0) return "-" + fmt::format("{:02}", -v);
  return fmt::format("{:02}", v);
}

}  // namespace

// ---- DateTime

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  int64_t days = DaysFromCivil(year, month, day) - kEpochDays;
  return DateTime{days * TicksPerDay + (int64_t{hour} * 3600 + minute * 60 + second) * TicksPerSecond +
                  int64_t{millisecond} * TicksPerMillisecond};
}

DateTime DateTime::Now() {
  int64_t nanos = NowNanos();
  int64_t seconds = FloorDiv(nanos, 1'000'000'000);
  int64_t subTicks = (nanos - seconds * 1'000'000'000) / 100;
  return FromWall(LocalWallSeconds(seconds), subTicks);
}

int DateTime::Year() const { return static_cast<int>(CivilFromDays(FloorDiv(ticks, TicksPerDay) + kEpochDays).year); }
int DateTime::Month() const { return CivilFromDays(FloorDiv(ticks, TicksPerDay) + kEpochDays).month; }
int DateTime::Day() const { return CivilFromDays(FloorDiv(ticks, TicksPerDay) + kEpochDays).day; }
int DateTime::Hour() const { return static_cast<int>(ticks % TicksPerDay / (TicksPerSecond * 3600)); }
int DateTime::Minute() const { return static_cast<int>(ticks % (TicksPerSecond * 3600) / (TicksPerSecond * 60)); }
int DateTime::Second() const { return static_cast<int>(ticks % (TicksPerSecond * 60) / TicksPerSecond); }
int DateTime::Millisecond() const { return static_cast<int>(ticks % TicksPerSecond / TicksPerMillisecond); }

namespace Utils {

void SetDeviceClockForTesting(DeviceClock clock) {
  auto& state = Clock();
  std::lock_guard lock(state.mutex);
  state.clock = std::move(clock);
}

// ---- durations

std::string SecondsToDateFormat(int32_t seconds) {
  int64_t s = seconds;
  return D2(s / 3600) + ":" + D2(s % 3600 / 60) + ":" + D2(s % 60);
}

namespace {
std::string DaysAndHours(int64_t s) {
  return std::to_string(s / 86400) + TableText(kDayWord) + std::to_string(s % 86400 / 3600) + TableText(kHourWord);
}
}  // namespace

std::string SecondsToCN(int32_t seconds) { return DaysAndHours(seconds); }

std::string SecondsToCN(int64_t seconds) {
  if (seconds < 3600) return std::to_string(seconds / 60) + TableText(kMinuteWord);
  return DaysAndHours(seconds);
}

std::string SecondsToDayHourMin(int32_t seconds) {
  if (seconds >= 86400) return std::to_string(seconds / 86400) + TableText(kDayWord);
  if (seconds >= 3600) return std::to_string(seconds / 3600) + TableText(kHourWord);
  return std::to_string(seconds / 60) + TableText(kMinuteWord);
}

std::string EndTimeStampToWord(int32_t endTimeStamp) {
  int64_t now = engine::mathf::TruncToLong(ConvertDateTimeInt(DateTime::Now()));
  int64_t r = int64_t{endTimeStamp} - now;
  if (r > 86400) return std::to_string(r / 86400) + TableText(kLeftDayWord);
  if (r > 3600) return std::to_string(r / 3600) + TableText(kLeftHourWord);
  if (r > 60) return std::to_string(r / 60) + TableText(kMinuteWord);
  if (r < 1) return "";
  return std::to_string(r) + TableText(kLeftSecondWord);
}

// ---- dates

// Both directions use the zone's rules for the date in question, so that a local date-time and its Unix
// time always belong together (also across daylight-saving changes).
double ConvertDateTimeInt(DateTime time) {
  // Past the calendar's ends a local date-time means nothing, and its ticks would overflow below.
  constexpr int64_t kLastTick = (DaysFromCivil(10000, 1, 1) - kEpochDays) * DateTime::TicksPerDay - 1;
  int64_t wallTicks = std::clamp<int64_t>(time.ticks, 0, kLastTick) + kEpochDays * DateTime::TicksPerDay;
  int64_t wallSeconds = FloorDiv(wallTicks, DateTime::TicksPerSecond);
  int64_t subTicks = wallTicks - wallSeconds * DateTime::TicksPerSecond;
  return static_cast<double>(UnixFromLocalWall(wallSeconds)) +
         static_cast<double>(subTicks) / static_cast<double>(DateTime::TicksPerSecond);
}

DateTime ConvertIntDateTime(double d) {
  d = std::isnan(d) ? 0.0 : std::clamp(d, kFirstUnixSecond, kLastUnixSecond);
  auto millis = static_cast<int64_t>(engine::mathf::RoundHalfEven(d * 1000.0));
  int64_t seconds = FloorDiv(millis, 1000);
  return FromWall(LocalWallSeconds(seconds), (millis - seconds * 1000) * DateTime::TicksPerMillisecond);
}

std::string ConvertLong2CN(int64_t d) {
  DateTime t = ConvertIntDateTime(static_cast<double>(d));
  return std::to_string(t.Month()) + TableText(kMonthWord) + std::to_string(t.Day()) + TableText(kDayOfMonthWord) +
         fmt::format(" {:02}:{:02}", t.Hour(), t.Minute());
}

int64_t SecondsTimeStamp() { return FloorDiv(NowNanos(), 1'000'000'000); }
int64_t TimeStamp() { return FloorDiv(NowNanos(), 1'000'000); }

// ---- numerals

// Sections of four digits under the hundred-million and ten-thousand words. Zeros at the end of a section
// are silent; one zero word stands for every other run of zeros, also across sections; a number that
// starts in the tens place reads "ten ..." rather than "one ten ...".
std::string NumToCN(int32_t ni_intInput) {
  if (ni_intInput < 1) return "";
  const int sections[3] = {ni_intInput / 100000000, ni_intInput / 10000 % 10000, ni_intInput % 10000};
  const int sectionWords[3] = {kHundredMillion, kTenThousand, 0};
  static constexpr int kPow[4] = {1, 10, 100, 1000};
  std::string out;
  bool started = false, zeroPending = false;
  for (int s = 0; s < 3; ++s) {
    int value = sections[s];
    if (value == 0) {
      if (started) zeroPending = true;
      continue;
    }
    if (started && value < 1000) zeroPending = true;
    bool inSection = false;
    for (int pos = 3; pos >= 0; --pos) {
      int digit = value / kPow[pos] % 10;
      if (digit == 0) {
        if (inSection) zeroPending = true;
        continue;
      }
      if (zeroPending) out += TableText(kDigitWords);
      zeroPending = false;
      bool leadingTen = !started && pos == 1 && digit == 1;
      if (!leadingTen) out += TableText(kDigitWords + digit);
      if (pos > 0) out += TableText(kTen + pos - 1);
      started = inSection = true;
    }
    zeroPending = false;  // the section's own trailing zeros
    if (sectionWords[s]) out += TableText(sectionWords[s]);
  }
  return out;
}

std::string TruncateItemNameString(const std::string& orgName, int turncateLength) {
  if (engine::Utf16Length(orgName) <= static_cast<size_t>(turncateLength < 0 ? 0 : turncateLength)) return orgName;
  size_t keep = turncateLength > 1 ? static_cast<size_t>(turncateLength - 1) : 0;
  return engine::Utf16Substring(orgName, 0, keep) + "...";
}

}  // namespace Utils
}  // namespace varel::game

namespace varel::game::resets {
// A test's clock does not outlive the engine it was set for.
void TestClock() {
  engine::loop::AddResetHandler([] {
    auto& s = Clock();
    std::lock_guard lock(s.mutex);
    s.clock = nullptr;
  });
}
}  // namespace varel::game::resets
