// The registry lock is shared with the heartbeat workers, so app creation must not hold it
// while the configuration file is read. A FIFO in place of the first configuration file
// keeps the reading thread inside the file's open until the test lets it go.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "firebase_bridge/app/app_registry.h"
#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/app/registry_lock.h"
#include "firebase_bridge/config/scoped_working_directory.h"
#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/log/log_capture.h"

namespace firebase {
namespace {

TEST(AppRegistryLockTest, LockIsFreeWhileTheConfigurationFileIsRead) {
  ScopedWorkingDirectory folder;
  heartbeat::ScopedAppDataBaseOverride app_data(folder.path().u8string());
  LibraryRegistry libraries;
  AppRegistry registry(libraries);
  LogCapture capture;
  ASSERT_EQ(mkfifo("google-services-desktop.json", 0600), 0);
  folder.WriteFile("google-services.json", R"({"project_info": {"project_id": "from-file"},
      "client": [{"client_info": {"android_client_info": {"package_name": "n"}}}]})");

  App* app = nullptr;
  std::thread creator([&] {
    app = registry.CreateApp({"", "key", "app", "", "", "", "", ""}, "a");
  });
  // Opening a FIFO for reading waits for a writer, so the creator stays in the file's open.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const bool lock_was_free = RegistryLock().try_lock();
  if (lock_was_free) RegistryLock().unlock();

  // Let the creator go: the FIFO has no size, so it moves on to the second file.
  const int writer = open("google-services-desktop.json", O_WRONLY);
  ASSERT_GE(writer, 0);
  close(writer);
  creator.join();

  EXPECT_TRUE(lock_was_free) << "the registry lock was held while the file was read";
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->options().project_id, "from-file");
}

}  // namespace
}  // namespace firebase
