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

// A FIFO held open for reading and writing with one byte in it: opening it never waits for
// a peer, and a reader that wanted more than that byte would wait for ever.
class HeldFifo {
 public:
  HeldFifo(const char* name, char byte) {
    if (mkfifo(name, 0600) != 0) return;
    descriptor_ = open(name, O_RDWR | O_NONBLOCK);
    if (descriptor_ >= 0 && write(descriptor_, &byte, 1) != 1) {
      close(descriptor_);
      descriptor_ = -1;
    }
  }
  ~HeldFifo() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  HeldFifo(const HeldFifo&) = delete;
  HeldFifo& operator=(const HeldFifo&) = delete;

  bool ready() const { return descriptor_ >= 0; }
  // The byte still in the FIFO; 0 once somebody has read it.
  char Left() const {
    char left = 0;
    return read(descriptor_, &left, 1) == 1 ? left : 0;
  }

 private:
  int descriptor_ = -1;
};

TEST(ConfigIncludeTest, AnIncludedFifoIsNeverOpenedAndTheSecondFileIsUsed) {
  ScopedWorkingDirectory folder;
  const HeldFifo fifo("pipe.fbs", 'x');
  ASSERT_TRUE(fifo.ready());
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
  EXPECT_EQ(fifo.Left(), 'x');
}

TEST(ConfigFifoTest, AFifoInPlaceOfTheFirstFileIsSkippedUnread) {
  ScopedWorkingDirectory folder;
  const HeldFifo fifo("google-services-desktop.json", '{');
  ASSERT_TRUE(fifo.ready());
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
  EXPECT_EQ(fifo.Left(), '{');
}

}  // namespace
}  // namespace firebase
