// App creation reads the configuration file without holding the registry lock. A FIFO in
// place of the first configuration file keeps a creating thread inside the file's open until
// the test lets it go, which shows what the lock allows meanwhile.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "firebase_bridge/app/app_registry.h"
#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/app/registry_lock.h"
#include "firebase_bridge/config/scoped_working_directory.h"
#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/log/log_capture.h"

namespace firebase {
namespace {

using ::testing::ElementsAre;

// Options without a project ID, which the second configuration file gives.
const FirebaseAppOptions kLacksProjectId = {"", "key", "app", "", "", "", "", ""};

class AppRegistryLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo("google-services-desktop.json", 0600), 0);
    folder_.WriteFile("google-services.json", R"({"project_info": {"project_id": "from-file"},
        "client": [{"client_info": {"android_client_info": {"package_name": "n"}}}]})");
  }

  // Opening a FIFO for reading waits for a writer: gives the creators time to get there.
  static void LetCreatorsReachTheFile() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }

  // Lets every creator waiting in the FIFO's open go on, and any that comes later pass
  // straight through until the returned descriptor is closed. The FIFO has no size, so they
  // move on to the second file.
  static int ReleaseCreators() { return open("google-services-desktop.json", O_WRONLY); }

  ScopedWorkingDirectory folder_;
  heartbeat::ScopedAppDataBaseOverride app_data_{folder_.path().u8string()};
  LibraryRegistry libraries_;
  // Destroyed before everything above: its apps' heartbeat workers finish first.
  AppRegistry registry_{libraries_};
  LogCapture capture_;
};

TEST_F(AppRegistryLockTest, LockIsFreeWhileTheConfigurationFileIsRead) {
  App* app = nullptr;
  std::thread creator([&] { app = registry_.CreateApp(kLacksProjectId, "a"); });
  LetCreatorsReachTheFile();
  const bool lock_was_free = RegistryLock().try_lock();
  if (lock_was_free) RegistryLock().unlock();

  const int writer = ReleaseCreators();
  ASSERT_GE(writer, 0);
  creator.join();
  close(writer);

  EXPECT_TRUE(lock_was_free) << "the registry lock was held while the file was read";
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->options().project_id, "from-file");
}

TEST_F(AppRegistryLockTest, TwoThreadsCreatingOneNameGetTheSameApp) {
  // Both threads look the name up, find nothing and wait in the file's open, so both reach
  // the insertion with an app of their own.
  App* first = nullptr;
  App* second = nullptr;
  std::thread first_creator([&] { first = registry_.CreateApp(kLacksProjectId, "shared"); });
  std::thread second_creator([&] { second = registry_.CreateApp(kLacksProjectId, "shared"); });
  LetCreatorsReachTheFile();
  const int writer = ReleaseCreators();
  ASSERT_GE(writer, 0);
  first_creator.join();
  second_creator.join();
  close(writer);

  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_THAT(registry_.ListApps(), ElementsAre(first));
  EXPECT_EQ(first->name(), "shared");
  EXPECT_EQ(first->options().project_id, "from-file");
  EXPECT_NE(first->heartbeat_controller(), nullptr);
  const std::vector<std::string> lines = capture_.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "ERROR: App shared already created, options will not be applied."),
            1);
}

}  // namespace
}  // namespace firebase
