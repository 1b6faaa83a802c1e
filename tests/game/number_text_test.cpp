// Number texts come out exactly as the score display, countdown and result message show them.
#include <gtest/gtest.h>

#include "game/number_text.h"

namespace mogpon {
namespace {

// Texts keep at most seven significant digits and never use an exponent: 12345678 rounds at its
// eighth digit and is filled up with a zero to 12345680, and 1e-5 is written out in full. Negative
// zero loses its sign.
TEST(NumberText, SingleValues) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{75.0f, "75"},
               {112.5f, "112.5"},
               {53.9f, "53.9"},
               {0.0f, "0"},
               {-0.0f, "0"},
               {100.0f / 3.0f, "33.33333"},
               {0.1f, "0.1"},
               {1e-5f, "0.00001"},
               {32760.0f, "32760"},
               {-1.5f, "-1.5"},
               {1234567.0f, "1234567"},
               {12345678.0f, "12345680"},
               {2.0f / 3.0f, "0.6666667"},
               {1e7f, "10000000"}};
  for (const auto& c : cases) EXPECT_EQ(SingleText(c.value), c.text) << c.value;
}

TEST(NumberText, IntegersAndTheZeroPattern) {
  EXPECT_EQ(IntegerText(0), "0");
  EXPECT_EQ(IntegerText(-1), "-1");
  EXPECT_EQ(IntegerText(30), "30");
  // Four is the least number of digits, not a limit: 12345 stays whole, and the minus sign is not
  // counted, so -5 becomes "-0005".
  const struct {
    std::int64_t value;
    const char* text;
  } padded[] = {{0, "0000"}, {7, "0007"}, {150, "0150"}, {9999, "9999"}, {12345, "12345"}, {-5, "-0005"}};
  for (const auto& c : padded) EXPECT_EQ(ZeroPaddedText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace mogpon
