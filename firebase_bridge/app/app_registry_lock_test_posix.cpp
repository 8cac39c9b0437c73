// App creation reads the configuration file without holding the registry lock. A FIFO in
// place of the first configuration file keeps a creating thread inside the file's open until
// the test lets it go, which shows what the lock allows meanwhile.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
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

constexpr char kFifoName[] = "google-services-desktop.json";

// True while kernel thread `tid` of this process is in an open of the file called `name`.
// Linux shows a thread's current system call and its arguments in /proc; the path argument
// is an address in this process, read through /proc/self/mem so that a call that has ended
// meanwhile, its path freed, reads as a mismatch rather than as freed memory. A thread that is
// not in a system call shows "running" and gives false.
bool IsOpening(pid_t tid, const std::string& name) {
  std::ifstream call("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  std::string arguments[2];
  if (!(call >> number >> arguments[0] >> arguments[1])) return false;
  int path_argument = -1;
  if (number == SYS_openat) path_argument = 1;
#ifdef SYS_open
  if (number == SYS_open) path_argument = 0;
#endif
  if (path_argument < 0) return false;
  const off_t address = static_cast<off_t>(std::stoull(arguments[path_argument], nullptr, 16));
  // The name and its terminator.
  std::string path(name.size() + 1, '\x01');
  const int memory = open("/proc/self/mem", O_RDONLY);
  if (memory < 0) return false;
  const ssize_t read = pread(memory, path.data(), path.size(), address);
  close(memory);
  return read == static_cast<ssize_t>(path.size()) && path == name + '\0';
}

// A thread that creates one app and says which kernel thread it is, so the test can see
// where it waits.
class Creator {
 public:
  Creator(AppRegistry& registry, const std::string& name)
      : thread_([this, &registry, name] {
          tid_ = static_cast<pid_t>(syscall(SYS_gettid));
          app_ = registry.CreateApp(kLacksProjectId, name);
          done_ = true;
        }) {}
  // Never leaves the thread held in the FIFO's open, also when a check failed half-way.
  ~Creator() {
    int writer = -1;
    while (!done_ && writer < 0) {
      writer = open(kFifoName, O_WRONLY | O_NONBLOCK);
      if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Join();
    if (writer >= 0) close(writer);
  }

  // Waits until the thread is held in the FIFO's open; false when it finished without
  // getting there.
  bool WaitUntilInFifoOpen() const {
    while (!done_) {
      const pid_t tid = tid_;
      if (tid != 0 && IsOpening(tid, kFifoName)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // The created app, after the thread has finished.
  App* Join() {
    if (thread_.joinable()) thread_.join();
    return app_;
  }

 private:
  std::atomic<pid_t> tid_{0};
  std::atomic<bool> done_{false};
  App* app_ = nullptr;  // written by the thread, read after Join
  std::thread thread_;  // declared last: starts once the members above exist
};

class AppRegistryLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo(kFifoName, 0600), 0);
    folder_.WriteFile("google-services.json", R"({"project_info": {"project_id": "from-file"},
        "client": [{"client_info": {"android_client_info": {"package_name": "n"}}}]})");
  }

  // Lets every creator waiting in the FIFO's open go on, and any that comes later pass
  // straight through until the returned descriptor is closed. The FIFO has no size, so they
  // move on to the second file.
  static int ReleaseCreators() { return open(kFifoName, O_WRONLY); }

  ScopedWorkingDirectory folder_;
  heartbeat::ScopedAppDataBaseOverride app_data_{folder_.path().u8string()};
  LibraryRegistry libraries_;
  // Destroyed before everything above: its apps' heartbeat workers finish first.
  AppRegistry registry_{libraries_};
  LogCapture capture_;
};

TEST_F(AppRegistryLockTest, LockIsFreeWhileTheConfigurationFileIsRead) {
  Creator creator(registry_, "a");
  ASSERT_TRUE(creator.WaitUntilInFifoOpen()) << "the creator never opened the first file";
  const bool lock_was_free = RegistryLock().try_lock();
  if (lock_was_free) RegistryLock().unlock();

  const int writer = ReleaseCreators();
  ASSERT_GE(writer, 0);
  App* app = creator.Join();
  close(writer);

  EXPECT_TRUE(lock_was_free) << "the registry lock was held while the file was read";
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->options().project_id, "from-file");
}

TEST_F(AppRegistryLockTest, TwoThreadsCreatingOneNameGetTheSameApp) {
  // Both threads look the name up, find nothing and wait in the file's open, so both reach
  // the insertion with an app of their own.
  Creator first_creator(registry_, "shared");
  Creator second_creator(registry_, "shared");
  ASSERT_TRUE(first_creator.WaitUntilInFifoOpen()) << "the first creator never opened the file";
  ASSERT_TRUE(second_creator.WaitUntilInFifoOpen()) << "the second creator never opened the file";
  const int writer = ReleaseCreators();
  ASSERT_GE(writer, 0);
  App* first = first_creator.Join();
  App* second = second_creator.Join();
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
