// FIFOs in the loader's way. A configuration file that names another file must not make the
// loader open it, and a FIFO in place of a configuration file is no configuration: reading
// either whole never ends well, and bytes left in the FIFO show whether anyone read there.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "firebase_bridge/config/config_loader.h"
#include "firebase_bridge/config/config_test_support.h"
#include "firebase_bridge/config/scoped_working_directory.h"
#include "firebase_bridge/log/log_capture.h"

namespace firebase {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ConfigIncludeTest, AnIncludedFifoIsNeverOpenedAndTheSecondFileIsUsed) {
  ScopedWorkingDirectory folder;
  ASSERT_EQ(mkfifo("pipe.fbs", 0600), 0);
  // Held open for reading and writing, so that opening the FIFO would not wait for a peer.
  const int pipe = open("pipe.fbs", O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  ASSERT_EQ(write(pipe, "x", 1), 1);
  folder.WriteFile("google-services-desktop.json", "include \"pipe.fbs\";\n{}");
  folder.WriteFile("google-services.json", R"({"project_info": {"project_id": "second"},
      "client": [{"client_info": {"mobilesdk_app_id": "a",
                                  "android_client_info": {"package_name": "n"}},
                  "api_key": [{"current_key": "k"}]}]})");

  LogCapture capture;
  FirebaseAppOptions options;
  EXPECT_TRUE(LoadDefaultOptions(options));
  EXPECT_EQ(options.project_id, "second");
  EXPECT_THAT(capture.Lines(),
              ElementsAre(ParseErrorLine(1, 7, "expecting: { instead got: include"),
                          kWarnDatabaseUrl, kWarnStorageBucket));

  char left = 0;
  EXPECT_EQ(read(pipe, &left, 1), 1);
  EXPECT_EQ(left, 'x');
  close(pipe);
}

TEST(ConfigFifoTest, AFifoInPlaceOfTheFirstFileIsSkippedUnread) {
  ScopedWorkingDirectory folder;
  ASSERT_EQ(mkfifo("google-services-desktop.json", 0600), 0);
  // Held open for reading and writing, so that the loader's open does not wait for a peer
  // and its read, were it to read, would wait for more than the one byte there.
  const int pipe = open("google-services-desktop.json", O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  ASSERT_EQ(write(pipe, "{", 1), 1);
  folder.WriteFile("google-services.json", R"({"project_info": {"project_id": "second",
      "firebase_url": "u", "storage_bucket": "b"},
      "client": [{"client_info": {"mobilesdk_app_id": "a",
                                  "android_client_info": {"package_name": "n"}},
                  "api_key": [{"current_key": "k"}]}]})");

  LogCapture capture;
  FirebaseAppOptions options;
  EXPECT_TRUE(LoadDefaultOptions(options));
  EXPECT_EQ(options.project_id, "second");
  EXPECT_THAT(capture.Lines(), IsEmpty());

  char left = 0;
  EXPECT_EQ(read(pipe, &left, 1), 1);
  EXPECT_EQ(left, '{');
  close(pipe);
}

}  // namespace
}  // namespace firebase
