#pragma once
// Clock texts, durations, dates and Chinese numerals, with their unit words from the text table; and the
// conversions between the device's local date-time and Unix seconds.
#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace varel::game {

// A calendar date and time in the device's time zone, to the tick (100 ns): ticks since 0001-01-01 00:00 of the
// local calendar.
struct DateTime {
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = TicksPerSecond * 86'400;

  int64_t ticks = 0;

  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0);
  // The device's current local date and time.
  static DateTime Now();

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;

  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

namespace Utils {

// The device clock that the date helpers read; tests install their own (an empty function restores the
// system clock, and so does an engine reset).
using DeviceClock = std::function<std::chrono::system_clock::time_point()>;
void SetDeviceClockForTesting(DeviceClock clock);

// "HH:MM:SS" with hours not wrapped at 24, each part at least two digits.
std::string SecondsToDateFormat(int32_t seconds);
// Days, the day word, hours, the hour word; minutes and seconds dropped.
std::string SecondsToCN(int32_t seconds);
// Under an hour: minutes and the minute word; else as the 32-bit form.
std::string SecondsToCN(int64_t seconds);
// The largest unit only: days, else hours, else minutes.
std::string SecondsToDayHourMin(int32_t seconds);
// The time left until a Unix time, in its largest unit; "" once it has passed.
std::string EndTimeStampToWord(int32_t endTimeStamp);

// Unix seconds (with fraction) of a local date-time; one before 0001-01-01 or after 9999 counts as that end.
double ConvertDateTimeInt(DateTime time);
// The local date-time of Unix time `d`, to the nearest millisecond. A time before 0001-01-01 or after 9999
// (a server's garbage) gives that end of the calendar; NaN gives the Unix epoch.
DateTime ConvertIntDateTime(double d);
// The local date of Unix time `d` as month, month word, day, day word, " HH:mm".
std::string ConvertLong2CN(int64_t d);
// Current UTC time since the Unix epoch, in whole seconds and in whole milliseconds.
int64_t SecondsTimeStamp();
int64_t TimeStamp();

// The Chinese numeral of a positive number from the table's digit and unit words; "" below 1.
std::string NumToCN(int32_t ni_intInput);
// The name itself when it has at most `turncateLength` characters (UTF-16 units), else its first
// `turncateLength` - 1 characters and "...".
std::string TruncateItemNameString(const std::string& orgName, int turncateLength = 9);

}  // namespace Utils
}  // namespace varel::game
