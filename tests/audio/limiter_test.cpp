// The limiter on its own: what is under the ceiling passes unchanged, what would go over
// it is brought down to it without a jump, starting ahead of the peak, and the gain comes
// back to rest afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "audio/limiter.h"

namespace mogpon {
namespace {

std::vector<std::int16_t> Process(Limiter& limiter, const std::vector<std::int32_t>& in) {
  std::vector<std::int16_t> out(in.size());
  limiter.Process(in.data(), out.data(), in.size() / 2);
  return out;
}

std::vector<std::int32_t> Constant(std::size_t frames, std::int32_t value) {
  return std::vector<std::int32_t>(frames * 2, value);
}

TEST(Limiter, UnderTheCeilingEverySamplePassesUnchanged) {
  Limiter limiter(512);
  std::vector<std::int32_t> in;
  for (int i = 0; i < 512; ++i) in.insert(in.end(), {i * 57 - 14000, Limiter::kCeiling - i});
  const auto out = Process(limiter, in);
  EXPECT_EQ(std::vector<std::int32_t>(out.begin(), out.end()), in);
}

TEST(Limiter, APeakOverTheCeilingIsBroughtDownToItSmoothlyAndTheGainComesBack) {
  Limiter limiter(512);
  auto in = Constant(512, 10000);
  for (std::size_t f = 300; f < 310; ++f) in[f * 2] = in[f * 2 + 1] = 60000;  // twice full scale
  const auto out = Process(limiter, in);
  int largestStep = 0;
  for (std::size_t f = 0; f < 512; ++f) {
    EXPECT_LE(std::abs(out[f * 2]), Limiter::kCeiling) << f;
    if (f > 0 && (f < 300 || f > 310)) largestStep = std::max(largestStep, std::abs(out[f * 2] - out[f * 2 - 2]));
  }
  EXPECT_EQ(out[0], 10000) << "far ahead of the peak nothing changes";
  EXPECT_LT(out[299 * 2], 10000) << "the gain falls ahead of the peak";
  EXPECT_LE(largestStep, 10000 / 64 + 1) << "the gain moves in small steps";
  // The gain comes back with a time constant of a twentieth of a second: half a second
  // later it is at rest again.
  for (int buffer = 0; buffer < 43; ++buffer) Process(limiter, Constant(512, 10000));
  EXPECT_EQ(Process(limiter, Constant(512, 10000)), std::vector<std::int16_t>(1024, 10000));
}

}  // namespace
}  // namespace mogpon
