#ifndef FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_CONTROLLER_H_
#define FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_CONTROLLER_H_

#include <string>

#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/heartbeat/date_provider.h"
#include "firebase_bridge/heartbeat/heartbeat_store.h"
#include "firebase_bridge/heartbeat/heartbeat_worker.h"
#include "firebase_bridge/log/logger.h"

namespace firebase {
namespace heartbeat {

// Keeps one app's heartbeat file: at most one UTC date per day, at most 30 dates per agent
// string, read and written only by the items of the controller's own worker, one at a time
// (on its thread, or on the recording thread when no thread can be started).
//
// The file is "<local application data>/firebase-heartbeat/" and the name that
// HeartbeatFileName (heartbeat_file_name.h) gives the key. The path is fixed when the controller is
// constructed. Destroying the controller completes every
// record already queued (they are all due at once), then stops the worker and waits for its
// thread to end.
class HeartbeatController {
 public:
  // Creates the "firebase-heartbeat" folder and the empty file when missing, on the calling
  // thread; failures are logged through `logger` and leave the controller usable (every
  // later record then fails to open the file and logs again). Each record keys its date by
  // the agent string of `libraries` as it is when the record runs. `logger`, `date_provider`
  // and `libraries` must outlive the controller.
  HeartbeatController(const std::string& heartbeat_key, Logger& logger,
                      const DateProvider& date_provider, const LibraryRegistry& libraries);
  ~HeartbeatController();

  HeartbeatController(const HeartbeatController&) = delete;
  HeartbeatController& operator=(const HeartbeatController&) = delete;

  // Queues today's record on the worker and returns at once. Never throws: when the worker's
  // thread cannot be started, one ERROR line says so and the record is made on the calling
  // thread instead.
  void RecordHeartbeat();

  // Blocks until every record queued so far has finished. For tests.
  void WaitUntilIdleForTesting();

  // The UTF-8 path of the heartbeat file; empty when the folder lookup failed.
  const std::string& file_path() const { return file_path_; }

 private:
  struct FilePaths {
    std::string utf8;
    NativePath native;
  };
  HeartbeatController(FilePaths paths, Logger& logger, const DateProvider& date_provider,
                      const LibraryRegistry& libraries);

  // Works out the file's paths and creates the folder, logging what fails.
  static FilePaths LocateFile(const std::string& heartbeat_key, Logger& logger);

  // The record step; runs as the worker's item only.
  void RecordOnWorker();

  std::string file_path_;
  Logger& logger_;
  HeartbeatStore store_;
  const DateProvider& date_provider_;
  const LibraryRegistry& libraries_;
  // The last_recorded_date known to be on disk; touched only by the worker's items.
  std::string cached_recorded_date_;
  // Declared last so that it is destroyed first: its destructor finishes the due records,
  // which use the members above.
  HeartbeatWorker worker_;
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_CONTROLLER_H_
