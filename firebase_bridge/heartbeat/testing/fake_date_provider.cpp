/*
 * Keeps one date string behind a mutex, so a test can change it while another thread reads it.
 */
#include "firebase_bridge/heartbeat/testing/fake_date_provider.h"

namespace firebase {
namespace heartbeat {

std::string FakeDateProvider::GetCurrentDate() const {
  std::lock_guard<std::mutex> lock(lock_);
  return today_;
}

void FakeDateProvider::SetCurrentDate(const std::string& today) {
  std::lock_guard<std::mutex> lock(lock_);
  today_ = today;
}

}  // namespace heartbeat
}  // namespace firebase
