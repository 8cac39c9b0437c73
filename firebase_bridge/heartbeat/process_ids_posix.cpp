#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "firebase_bridge/heartbeat/process_ids.h"

namespace firebase {
namespace heartbeat {

uint64_t CurrentProcessId() { return static_cast<uint64_t>(getpid()); }

uint64_t CurrentThreadId() { return static_cast<uint64_t>(gettid()); }

bool IsProcessRunning(uint64_t process_id) {
  // 0 and negative ids would name process groups.
  if (process_id == 0 || process_id > static_cast<uint64_t>(std::numeric_limits<pid_t>::max())) {
    return true;
  }
  // Signal 0 only asks whether the process exists; EPERM means it does, owned by another user.
  return kill(static_cast<pid_t>(process_id), 0) == 0 || errno != ESRCH;
}

}  // namespace heartbeat
}  // namespace firebase
