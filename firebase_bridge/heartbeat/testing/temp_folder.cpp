#include "firebase_bridge/heartbeat/testing/temp_folder.h"

#include <atomic>
#include <chrono>
#include <system_error>

namespace firebase {
namespace heartbeat {

TempFolder::TempFolder() {
  // Several test programs run at once; the clock and a counter keep their folders apart.
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (;;) {
    path_ = std::filesystem::temp_directory_path() /
            ("tilborn-heartbeat-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::utf8() const {
  const auto text = path_.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace heartbeat
}  // namespace firebase
