// Day counts match the record files' date form and read back as the same calendar day.
#include <gtest/gtest.h>

#include <limits>

#include "game/calendar.h"

namespace mogpon {
namespace {

// Pins the conversion between calendar dates with clock times and a double that counts days from
// 30 December 1899. DayCountOf gives the whole days and TimeOfDayOf the fraction of a day;
// LocalDateTimeOf takes their sum apart again and returns a default value for input it cannot
// convert. IsDayCountInRange tells beforehand whether a count lies in the supported years.
TEST(Calendar, DayCounts) {
  EXPECT_EQ(DayCountOf(1899, 12, 30), 0.0);
  EXPECT_EQ(DayCountOf(1900, 1, 1), 2.0);
  EXPECT_EQ(DayCountOf(2000, 1, 1), 36526.0);
  EXPECT_EQ(DayCountOf(2026, 12, 16), 46372.0);
  EXPECT_EQ(DayCountOf(1899, 12, 29), -1.0);
}

TEST(Calendar, TimeOfDay) {
  // 11 hours are 39600 seconds and 45 minutes 2700, so with the 18 seconds this is second 42318 of
  // 86400.
  EXPECT_DOUBLE_EQ(TimeOfDayOf(11, 45, 18), 42318.0 / 86400.0);
  EXPECT_NEAR(TimeOfDayOf(11, 45, 18), 0.48979166, 1e-8);
  EXPECT_EQ(TimeOfDayOf(0, 0, 0), 0.0);
  EXPECT_LT(TimeOfDayOf(23, 59, 59), 1.0);
}

TEST(Calendar, ReadsBackDateAndTime) {
  const LocalDateTime when{2026, 12, 16, 11, 45, 18};
  EXPECT_EQ(LocalDateTimeOf(DayCountOf(2026, 12, 16) + TimeOfDayOf(11, 45, 18)), when);
  EXPECT_EQ(LocalDateTimeOf(0.0), (LocalDateTime{1899, 12, 30, 0, 0, 0}));
  EXPECT_EQ(LocalDateTimeOf(TimeOfDayOf(23, 59, 59)), (LocalDateTime{1899, 12, 30, 23, 59, 59}));
  // Garbage from a damaged file must not crash.
  EXPECT_EQ(LocalDateTimeOf(1e300), LocalDateTime{});
  EXPECT_EQ(LocalDateTimeOf(std::numeric_limits<double>::quiet_NaN()), LocalDateTime{});
}

TEST(Calendar, DatesOfTheYears100To9999AreInRange) {
  const struct {
    double dayCount;
    bool inRange;
  } cases[] = {
      {0.0, true},
      {DayCountOf(2026, 12, 16) + 0.5, true},
      {DayCountOf(100, 1, 1), true},
      {DayCountOf(99, 12, 31) + 0.5, false},
      {DayCountOf(9999, 12, 31) + 0.99, true},
      {DayCountOf(10000, 1, 1), false},
      {1e300, false},
      {-1e300, false},
      {std::numeric_limits<double>::quiet_NaN(), false},
      {std::numeric_limits<double>::infinity(), false},
  };
  // The upper limit falls at the start of the year 10000, so 0.99 of a day into 31 December 9999
  // still passes.
  for (const auto& c : cases) EXPECT_EQ(IsDayCountInRange(c.dayCount), c.inRange) << c.dayCount;
}

}  // namespace
}  // namespace mogpon
