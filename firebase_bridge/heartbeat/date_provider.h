#ifndef FIREBASE_BRIDGE_HEARTBEAT_DATE_PROVIDER_H_
#define FIREBASE_BRIDGE_HEARTBEAT_DATE_PROVIDER_H_

#include <string>

namespace firebase {
namespace heartbeat {

// The source of "today" for heartbeat records. Called on the heartbeat worker thread, so an
// implementation must be safe to call from a thread other than the one that made it.
class DateProvider {
 public:
  virtual ~DateProvider() = default;

  // Today's date as "YYYY-MM-DD".
  virtual std::string GetCurrentDate() const = 0;
};

// Today's date from the wall clock, as a UTC calendar day.
class DateProviderImpl : public DateProvider {
 public:
  std::string GetCurrentDate() const override;
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_DATE_PROVIDER_H_
