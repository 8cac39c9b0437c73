#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "firebase_bridge/heartbeat/testing/process_usage.h"

namespace firebase {
namespace heartbeat {

int CountThreadsOfThisProcess() {
  std::error_code error;
  std::filesystem::directory_iterator tasks("/proc/self/task", error);
  if (error) return -1;
  int count = 0;
  for (; tasks != std::filesystem::directory_iterator(); tasks.increment(error)) {
    if (error) return -1;
    ++count;
  }
  return count;
}

int64_t PeakResidentBytesOfThisProcess() {
  // "VmHWM:     1234 kB": the high-water mark of the resident set.
  std::ifstream status("/proc/self/status");
  std::string field;
  while (status >> field) {
    if (field == "VmHWM:") {
      int64_t kilobytes = 0;
      return status >> kilobytes ? kilobytes * 1024 : -1;
    }
  }
  return -1;
}

}  // namespace heartbeat
}  // namespace firebase
