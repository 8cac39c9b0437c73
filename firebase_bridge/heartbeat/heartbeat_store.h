#ifndef FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_STORE_H_
#define FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_STORE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "firebase_bridge/heartbeat/native_path.h"
#include "firebase_bridge/log/logger.h"

namespace firebase {
namespace heartbeat {

// The contents of one heartbeat file.
struct StoredHeartbeats {
  // "YYYY-MM-DD" of the last day a heartbeat was recorded; empty when none.
  std::string last_recorded_date;
  // Agent string to its dates, oldest first.
  std::map<std::string, std::vector<std::string>> dates_by_agent;

  bool operator==(const StoredHeartbeats& other) const {
    return last_recorded_date == other.last_recorded_date && dates_by_agent == other.dates_by_agent;
  }
};

// Reads and writes one heartbeat file, a FlatBuffers buffer of StoredHeartbeatsTable.
// Failures are logged at error level through `logger`, naming `utf8_path`.
class HeartbeatStore {
 public:
  // Files larger than this are never read.
  static constexpr int64_t kMaxFileSize = 512000;

  HeartbeatStore(const std::string& utf8_path, const NativePath& path, Logger& logger);

  // Waits until no other store of the same file in this process holds its turn, and holds
  // it until the lock goes. Read and Write take no turn themselves: a caller that reads,
  // changes and writes back holds one turn across all three.
  [[nodiscard]] std::unique_lock<std::mutex> TakeTurn() const;

  // Fills `heartbeats` from the file. A file that does not verify (an empty one included)
  // reads as the empty record. False when the file cannot be opened, is too large or its size
  // cannot be told; `heartbeats` is then unchanged.
  bool Read(StoredHeartbeats& heartbeats) const;

  // Replaces the file with `heartbeats`, atomically: the bytes go to a temporary file beside
  // it, which then takes the file's place in one rename. Where another program's open handle
  // refuses that rename (Windows), the bytes are written into the file in place instead.
  // Temporary files that ended processes left beside the file are removed. On failure no
  // temporary file remains and false is returned, and the previous file is left as it was
  // unless a write in place failed part-way; only a file that cannot be created or put in
  // place is logged ("Unable to open '%s' for writing."), not a failing write of the bytes.
  bool Write(const StoredHeartbeats& heartbeats) const;

  // The file's bytes for `heartbeats`.
  static std::vector<uint8_t> Serialize(const StoredHeartbeats& heartbeats);

  // Parses file contents; false when they do not verify (then `heartbeats` is untouched).
  static bool Parse(const uint8_t* data, size_t size, StoredHeartbeats& heartbeats);

 private:
  std::string utf8_path_;
  NativePath path_;
  Logger& logger_;
  std::shared_ptr<std::mutex> file_lock_;  // shared by every store of path_ (FileTurns)
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_STORE_H_
