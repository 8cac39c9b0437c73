/*
 * Formats the wall clock's time as a UTC date.
 */
#include <ctime>

#include "firebase_bridge/heartbeat/date_provider.h"

namespace firebase {
namespace heartbeat {

std::string DateProviderImpl::GetCurrentDate() const {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // Fills the caller's own struct; gmtime's shared buffer could be overwritten by another thread.
  gmtime_r(&now, &utc);
  char text[16];
  const size_t length = std::strftime(text, sizeof(text), "%Y-%m-%d", &utc);
  return std::string(text, length);
}

}  // namespace heartbeat
}  // namespace firebase
