// Write failures part-way through, made real with a file-size limit on this process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/heartbeat/heartbeat_controller.h"
#include "firebase_bridge/heartbeat/heartbeat_store.h"
#include "firebase_bridge/heartbeat/testing/fake_date_provider.h"
#include "firebase_bridge/heartbeat/testing/heartbeat_test_files.h"
#include "firebase_bridge/heartbeat/testing/temp_folder.h"
#include "firebase_bridge/log/log_capture.h"

namespace firebase {
namespace heartbeat {
namespace {

using ::testing::ElementsAre;

// While alive, no file of this process may grow past `bytes`: a write beyond that fails
// part-way, as on a full disk.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    // Left at its default action, SIGXFSZ would end the test process at the first write past the
    // limit. Ignored, it lets that write fail with EFBIG, which the code under test can handle.
    previous_handler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    // Only the soft limit drops. An unprivileged process cannot raise a lowered hard limit, so the
    // destructor could not undo that.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    // The limit goes back first, so at no moment is the low limit in force while the signal can
    // end the process again.
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit previous_;
  sighandler_t previous_handler_;
};

// Three agents of 101 characters with 30 dates of 10 characters each: the dates alone come to 900
// bytes, well over the 200-byte limit it is written under.
StoredHeartbeats LongRecord() {
  StoredHeartbeats heartbeats{"2026-12-14", {}};
  for (const char* agent : {"a", "b", "c"}) {
    heartbeats.dates_by_agent[std::string(agent) + std::string(100, 'x')] =
        std::vector<std::string>(30, "2026-12-14");
  }
  return heartbeats;
}

TEST(HeartbeatStorePosixTest, WriteFailingPartWayKeepsThePreviousFileAndNoTemporaryFile) {
  TempFolder folder;
  const std::filesystem::path path = folder.path() / "heartbeats-app";
  Logger logger(SystemLogger::Instance());
  HeartbeatStore store(path.native(), path.native(), logger);
  const StoredHeartbeats previous{"2026-12-13", {{"agent", {"2026-12-13"}}}};
  ASSERT_TRUE(store.Write(previous));
  const std::vector<uint8_t> previous_bytes = ReadFileBytes(path);

  {
    ScopedFileSizeLimit limit(200);
    // If the record fitted under the limit, the write would succeed and the test would say nothing
    // about failing part-way.
    ASSERT_GT(HeartbeatStore::Serialize(LongRecord()).size(), 200u);
    EXPECT_FALSE(store.Write(LongRecord()));
  }
  EXPECT_EQ(ToHex(ReadFileBytes(path)), ToHex(previous_bytes));
  EXPECT_THAT(FolderEntries(folder.path()), ElementsAre("heartbeats-app"));
  StoredHeartbeats read;
  ASSERT_TRUE(store.Read(read));
  EXPECT_EQ(read, previous);
}

// A failed write leaves nothing cached, so the next record of the same day tries again.
TEST(HeartbeatStorePosixTest, RecordAfterAFailedWriteTriesAgain) {
  TempFolder base;
  ScopedAppDataBaseOverride base_override(base.utf8());
  LibraryRegistry libraries;
  libraries.RegisterLibrary("heartbeat-test", "1");
  const std::string agent = libraries.GetAgentString();
  Logger logger(SystemLogger::Instance());
  FakeDateProvider dates("2026-12-14");
  HeartbeatController controller(".app", logger, dates, libraries);
  {
    // The limit covers the whole process, so it holds on whichever thread writes the record.
    // Creating an empty file is still possible, which is why the file exists with size 0 below.
    ScopedFileSizeLimit limit(1);
    controller.RecordHeartbeat();
    // The wait has to come before the block ends, or the write could happen after the limit is
    // lifted.
    controller.WaitUntilIdleForTesting();
  }
  const std::filesystem::path path = base.path() / "firebase-heartbeat" / "heartbeats-app";
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  EXPECT_THAT(FolderEntries(path.parent_path()), ElementsAre("heartbeats-app"));

  // No new date is set, so this call writes only if the failed one was not remembered as today's
  // heartbeat.
  controller.RecordHeartbeat();
  controller.WaitUntilIdleForTesting();
  StoredHeartbeats read;
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  // Parse returns false for an empty file where Read would report success with the empty record,
  // so this catches a second record that was not written.
  ASSERT_TRUE(HeartbeatStore::Parse(bytes.data(), bytes.size(), read));
  EXPECT_EQ(read, StoredHeartbeats({"2026-12-14", {{agent, {"2026-12-14"}}}}));
}

// Opening a pipe with no writer would wait for one; the record must not hang on it.
TEST(HeartbeatStorePosixTest, APipeWhereTheFileBelongsIsNotWaitedFor) {
  TempFolder base;
  ScopedAppDataBaseOverride base_override(base.utf8());
  const std::filesystem::path folder = base.path() / "firebase-heartbeat";
  std::filesystem::create_directory(folder);
  ASSERT_EQ(mkfifo((folder / "heartbeats-app").c_str(), 0600), 0);
  const std::string path = base.utf8() + "/firebase-heartbeat/heartbeats-app";
  Logger logger(SystemLogger::Instance());
  FakeDateProvider dates("2026-12-14");
  LogCapture capture;
  LibraryRegistry libraries;
  {
    // The block ends the controller's life before the captured lines are compared. An open that
    // waited for a writer would hang here.
    HeartbeatController controller(".app", logger, dates, libraries);
    controller.RecordHeartbeat();
  }
  EXPECT_THAT(capture.Lines(), ElementsAre("ERROR: Unable to open '" + path + "'.",
                                           "ERROR: Unable to open '" + path + "' for reading."));
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
