#include <time.h>

#include <ctime>

#include "firebase_bridge/heartbeat/date_provider.h"

namespace firebase {
namespace heartbeat {

std::string DateProviderImpl::GetCurrentDate() const {
  // The 64-bit time calls keep working past 2038.
  const __time64_t now = _time64(nullptr);
  std::tm utc{};
  _gmtime64_s(&utc, &now);
  char text[16];
  const size_t length = std::strftime(text, sizeof(text), "%Y-%m-%d", &utc);
  return std::string(text, length);
}

}  // namespace heartbeat
}  // namespace firebase
