/*
 * Moves the whole process into a fresh folder and back out before deleting it, so relative file
 * names used meanwhile resolve there.
 */
#include "firebase_bridge/config/scoped_working_directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace firebase {

ScopedWorkingDirectory::ScopedWorkingDirectory() : previous_(std::filesystem::current_path()) {
  // Unique per construction: tests of several programs may run side by side.
  static int counter = 0;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  path_ = std::filesystem::temp_directory_path() /
          std::filesystem::u8path("tilborn-\xd0\xba\xd0\xbe\xd0\xbd\xd1\x84\xd0\xb8\xd0\xb3-" +
                                  std::to_string(stamp) + "-" + std::to_string(++counter));
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code ignored;
  // Leave the folder before deleting it, since Windows refuses to remove a current directory.
  // Error codes replace exceptions, which must not escape a destructor.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScopedWorkingDirectory::WriteFile(const std::string& name, const std::string& bytes) const {
  // Binary mode keeps a newline in the given bytes from becoming CR LF on Windows.
  std::ofstream out(path_ / std::filesystem::u8path(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << name;
}

}  // namespace firebase
