/*
 * Turns calendar dates and times into day counts and back. Both directions go through whole days
 * counted from 1970, and kEpochOffset moves between that origin and the files' 30 December 1899.
 * The time of day is handled apart from the date, as seconds out of 86400.
 */
#include "calendar.h"

#include <cmath>

namespace mogpon {

namespace {

// Days from 1 January 1970 to a civil date (Howard Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so January and February belong to the year before and a leap day
  // comes last, where it shifts no other month.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Months count from March as 0: April gives (153 * 1 + 2) / 5 = 31, the days of March before it.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

const std::int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

}  // namespace

double DayCountOf(int year, int month, int day) {
  return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                             kEpochOffset);
}

double TimeOfDayOf(int hour, int minute, int second) {
  return static_cast<double>(hour * 3600 + minute * 60 + second) / 86400.0;
}

bool IsDayCountInRange(double dayCount) {
  static const double kFirst = DayCountOf(100, 1, 1);
  static const double kAfterLast = DayCountOf(10000, 1, 1);
  return dayCount >= kFirst && dayCount < kAfterLast;  // false for NaN too
}

LocalDateTime LocalDateTimeOf(double dayCount) {
  LocalDateTime result;
  // Tested before the casts below, which are undefined for NaN or far too large values; such a
  // count gives the default, midnight of 30 December 1899.
  if (!std::isfinite(dayCount) || std::fabs(dayCount) > 3e6) return result;
  // Before the epoch the fraction still counts forward from midnight, as in the date type.
  double whole = std::trunc(dayCount);
  // -1.25 splits into -1 and 0.25, which is 29 December 1899 at 06:00.
  double fraction = std::fabs(dayCount - whole);
  auto seconds = static_cast<std::int64_t>(std::llround(fraction * 86400.0));
  if (seconds >= 86400) {
    seconds -= 86400;
    whole += dayCount < 0 ? -1 : 1;
  }
  CivilFromDays(static_cast<std::int64_t>(whole) + kEpochOffset, result.year, result.month, result.day);
  result.hour = static_cast<int>(seconds / 3600);
  result.minute = static_cast<int>(seconds / 60 % 60);
  result.second = static_cast<int>(seconds % 60);
  return result;
}

}  // namespace mogpon
