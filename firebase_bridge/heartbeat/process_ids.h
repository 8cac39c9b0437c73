#ifndef FIREBASE_BRIDGE_HEARTBEAT_PROCESS_IDS_H_
#define FIREBASE_BRIDGE_HEARTBEAT_PROCESS_IDS_H_

#include <cstdint>

namespace firebase {
namespace heartbeat {

// The system's ids of this process and of the calling thread.
uint64_t CurrentProcessId();
uint64_t CurrentThreadId();

// False only when no process with this id runs; when that cannot be told for sure (no right
// to look, an id out of the system's range), the process counts as running.
bool IsProcessRunning(uint64_t process_id);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_PROCESS_IDS_H_
