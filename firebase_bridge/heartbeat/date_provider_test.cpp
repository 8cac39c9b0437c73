#include "firebase_bridge/heartbeat/date_provider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace firebase {
namespace heartbeat {
namespace {

// Today's UTC date from the days since the epoch, without the C time functions.
std::string UtcDateFromChrono() {
  const auto days = std::chrono::duration_cast<std::chrono::hours>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count() /
                    24;
  // Civil date from a day count (proleptic Gregorian calendar).
  const long z = static_cast<long>(days) + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long day = doy - (153 * mp + 2) / 5 + 1;
  const long month = mp < 10 ? mp + 3 : mp - 9;
  const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof(text), "%04ld-%02ld-%02ld", year, month, day);
  return text;
}

// Puts the local time zone 14 hours ahead of UTC, so that a local date differs from the
// UTC one for most of the day.
void UseZoneFarFromUtc() {
#if defined(_WIN32)
  _putenv_s("TZ", "XXX-14");
  _tzset();
#else
  setenv("TZ", "XXX-14", 1);
  tzset();
#endif
}

TEST(DateProviderImplTest, GivesTodaysUtcDate) {
  UseZoneFarFromUtc();
  // Around midnight the day may change between the two reads; then read again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::string before = UtcDateFromChrono();
    const std::string date = DateProviderImpl().GetCurrentDate();
    if (before != UtcDateFromChrono()) continue;
    EXPECT_EQ(date, before);
    return;
  }
  FAIL() << "the date kept changing";
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
