#pragma once
// Dates as the record files keep them: a binary64 count of days since 30 December 1899,
// the fraction being the time of day. The game never reads a clock of its own; the
// windows pass in a Clock.

#include <cstdint>

namespace mogpon {

struct LocalDateTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const LocalDateTime&) const = default;
};

// Whole days from 30 December 1899 to the given day (proleptic Gregorian calendar).
double DayCountOf(int year, int month, int day);

// Fraction of a day: 11:45:18 gives 0.48979166...
double TimeOfDayOf(int hour, int minute, int second);

// The calendar day and time of day of a day count; the time is rounded to the second.
LocalDateTime LocalDateTimeOf(double dayCount);

// Whether a day count is a date of the years 100 to 9999, the span the files' date type
// holds; anything else (not a number, too far away) is no date.
bool IsDayCountInRange(double dayCount);

// The local date and time of day, for stamping high-score entries.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() const = 0;
};

}  // namespace mogpon
