#include "firebase_bridge/heartbeat/heartbeat_controller.h"

#include <string>
#include <utility>

#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/heartbeat/heartbeat_file.h"
#include "firebase_bridge/heartbeat/heartbeat_file_name.h"

namespace firebase {
namespace heartbeat {
namespace {

constexpr char kHeartbeatFolder[] = "firebase-heartbeat";
constexpr size_t kMaxDatesPerAgent = 30;

}  // namespace

HeartbeatController::FilePaths HeartbeatController::LocateFile(const std::string& heartbeat_key,
                                                               Logger& logger) {
  FilePaths paths;
  std::string error;
  const std::string folder = AppDataDirectory(kHeartbeatFolder, true, &error);
  if (!error.empty()) {
    logger.Log(kLogLevelError, "%s", error.c_str());
    return paths;
  }
  if (folder.empty()) return paths;
  NativePath name;
  std::string utf8_name;
  // Only a key that is not UTF-8 fails here; it is treated like a failed folder lookup. The
  // shortened name ends on a whole character, so it converts back.
  if (!HeartbeatFileName(heartbeat_key, &name, &error) || !NativeToUtf8(name, &utf8_name, &error) ||
      !Utf8ToNative(folder + "/" + utf8_name, &paths.native, &error)) {
    logger.Log(kLogLevelError, "%s", error.c_str());
    return FilePaths();
  }
  // A name that fits can still make the whole path too long for Windows' plain file calls.
  paths.native = LongPathForm(paths.native);
  paths.utf8 = folder + "/" + utf8_name;
  return paths;
}

HeartbeatController::HeartbeatController(const std::string& heartbeat_key, Logger& logger,
                                         const DateProvider& date_provider,
                                         const LibraryRegistry& libraries)
    : HeartbeatController(LocateFile(heartbeat_key, logger), logger, date_provider, libraries) {}

HeartbeatController::HeartbeatController(FilePaths paths, Logger& logger,
                                         const DateProvider& date_provider,
                                         const LibraryRegistry& libraries)
    : file_path_(std::move(paths.utf8)),
      logger_(logger),
      store_(file_path_, paths.native, logger),
      date_provider_(date_provider),
      libraries_(libraries),
      worker_([this](const char* reason) {
        logger_.Log(kLogLevelError,
                    "Unable to start the heartbeat thread for '%s': %s. Recording on the calling "
                    "thread instead.",
                    file_path_.c_str(), reason);
      }) {
  // The empty file is made here, on the creating thread, so that the file exists as soon as
  // the app does; every read and write after this happens in the worker's items.
  if (!CreateFileIfMissing(paths.native)) {
    logger.Log(kLogLevelError, "Unable to open '%s'.", file_path_.c_str());
  }
}

HeartbeatController::~HeartbeatController() { worker_.Stop(); }

void HeartbeatController::RecordHeartbeat() {
  worker_.Schedule([this] { RecordOnWorker(); });
}

void HeartbeatController::WaitUntilIdleForTesting() { worker_.WaitUntilIdle(); }

void HeartbeatController::RecordOnWorker() {
  const std::string agent = libraries_.GetAgentString();
  // Apps whose keys come out alike share the file: their records take turns, so that none
  // overwrites what another has just written. The date is taken once the turn has come.
  const std::unique_lock<std::mutex> turn = store_.TakeTurn();
  const std::string today = date_provider_.GetCurrentDate();
  // Once today (or a later day, after the clock went back) is known to be on disk, the file
  // is not touched again.
  if (!cached_recorded_date_.empty() && cached_recorded_date_ >= today) return;

  StoredHeartbeats heartbeats;
  if (!store_.Read(heartbeats)) return;
  if (!heartbeats.last_recorded_date.empty() && heartbeats.last_recorded_date >= today) {
    cached_recorded_date_ = heartbeats.last_recorded_date;
    return;
  }

  heartbeats.last_recorded_date = today;
  std::vector<std::string>& dates = heartbeats.dates_by_agent[agent];
  dates.push_back(today);
  // One date out per date in: a list that grew past the limit elsewhere shrinks no faster.
  if (dates.size() > kMaxDatesPerAgent) dates.erase(dates.begin());

  if (store_.Write(heartbeats)) cached_recorded_date_ = today;
}

}  // namespace heartbeat
}  // namespace firebase
