// The heartbeat file while another handle holds it open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <share.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "firebase_bridge/heartbeat/heartbeat_store.h"
#include "firebase_bridge/heartbeat/testing/heartbeat_test_files.h"
#include "firebase_bridge/heartbeat/testing/temp_folder.h"
#include "firebase_bridge/log/log_capture.h"
#include "win32/unique_file.h"
#include "win32/unique_handle.h"

namespace firebase {
namespace heartbeat {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Another program holds the file open while the record is written. C's fopen(path, "rb")
// shares reading and writing but not deleting, which refuses the rename that replaces the
// file: the record is then written into the file in place. A handle that shares deleting too,
// as our own reads open the file, is no worse.
TEST(HeartbeatStoreWinTest, AnotherProgramHoldingTheFileOpenLosesNoRecord) {
  const StoredHeartbeats before{"2026-12-13", {{"agent", {"2026-12-13"}}}};
  const StoredHeartbeats after{"2026-12-14", {{"agent", {"2026-12-13", "2026-12-14"}}}};
  const struct {
    const char* name;
    bool shares_delete;
  } cases[] = {
      {"opened as C's fopen(path, \"rb\") opens it", false},
      {"opened with delete sharing, as our reads open it", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::filesystem::path path = folder.path() / "heartbeats-app";
    const std::string utf8_path = folder.utf8() + "/heartbeats-app";
    Logger logger(SystemLogger::Instance());
    HeartbeatStore store(utf8_path, path.native(), logger);
    ASSERT_TRUE(store.Write(before));

    win32::UniqueFile stream;
    win32::UniqueFileHandle handle;
    if (c.shares_delete) {
      handle.reset(CreateFileW(path.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(handle.is_valid());
    } else {
      stream.reset(_wfsopen(path.c_str(), L"rb", _SH_DENYNO));
      ASSERT_TRUE(stream.is_valid());
    }

    LogCapture capture;
    EXPECT_TRUE(store.Write(after));
    EXPECT_THAT(capture.Lines(), IsEmpty());
    stream.reset();
    handle.reset();
    EXPECT_EQ(ToHex(ReadFileBytes(path)), ToHex(HeartbeatStore::Serialize(after)));
    EXPECT_THAT(FolderEntries(folder.path()), ElementsAre("heartbeats-app"));
  }
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
