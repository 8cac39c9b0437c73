// Where the POSIX stand-in finds the local application-data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "firebase_bridge/heartbeat/app_data_directory.h"

namespace firebase {
namespace heartbeat {
namespace {

// Sets or unsets an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // getenv points into the environment, which the setenv or unsetenv below may change, so the
    // old value is copied first.
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty previous_ means the variable was unset before; it is unset again rather than set to
    // an empty string, which is a different state.
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Not copied, and read again by the destructor, so the name must outlive the scope; the test
  // passes literals.
  const char* name_;
  std::optional<std::string> previous_;
};

TEST(AppDataDirectoryPosixTest, UsesTheXdgDataFolder) {
  const struct {
    const char* xdg_data_home;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data/home", "/home/u", "/data/home/n"},
      {"relative/data", "/home/u", "/home/u/.local/share/n"},
      {"", "/home/u", "/home/u/.local/share/n"},
      {nullptr, "/home/u", "/home/u/.local/share/n"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.xdg_data_home ? c.xdg_data_home : "(unset)") + " " +
                 (c.home ? c.home : "(unset)"));
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
    ScopedEnv home("HOME", c.home);
    std::string error;
    // Nothing is created with should_create false, so the folders in the table need not exist.
    // With both variables unset the base folder is empty, and so is the path, without an error.
    EXPECT_EQ(AppDataDirectory("n", false, &error), c.expected);
    EXPECT_EQ(error, "");
  }
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
