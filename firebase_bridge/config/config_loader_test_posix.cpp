// A configuration file that names another file must not make the loader open it. A FIFO
// stands in for that file: reading it whole never ends well, and bytes left in it show
// whether anyone read there.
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

}  // namespace
}  // namespace firebase
