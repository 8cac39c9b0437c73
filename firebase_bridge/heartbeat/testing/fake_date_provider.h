#ifndef FIREBASE_BRIDGE_HEARTBEAT_TESTING_FAKE_DATE_PROVIDER_H_
#define FIREBASE_BRIDGE_HEARTBEAT_TESTING_FAKE_DATE_PROVIDER_H_

#include <mutex>
#include <string>

#include "firebase_bridge/heartbeat/date_provider.h"

namespace firebase {
namespace heartbeat {

// Test support: a date source that says whatever day the test sets, safely read from the
// heartbeat worker.
class FakeDateProvider : public DateProvider {
 public:
  explicit FakeDateProvider(const std::string& today) : today_(today) {}

  std::string GetCurrentDate() const override;
  void SetCurrentDate(const std::string& today);

 private:
  mutable std::mutex lock_;
  std::string today_;  // guarded by lock_
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_TESTING_FAKE_DATE_PROVIDER_H_
