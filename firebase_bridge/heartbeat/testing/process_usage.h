#ifndef FIREBASE_BRIDGE_HEARTBEAT_TESTING_PROCESS_USAGE_H_
#define FIREBASE_BRIDGE_HEARTBEAT_TESTING_PROCESS_USAGE_H_

#include <cstdint>

namespace firebase {
namespace heartbeat {

// Test and benchmark support: what this process holds right now.

// The number of threads of this process; -1 when it cannot be told.
int CountThreadsOfThisProcess();

// The most memory this process has had resident since it started, in bytes; -1 when it
// cannot be told.
int64_t PeakResidentBytesOfThisProcess();

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_TESTING_PROCESS_USAGE_H_
