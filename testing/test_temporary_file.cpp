#include "testing/test_temporary_file.h"

#include <chrono>
#include <thread>

namespace tilborn_testing {
namespace {

// Microsoft's C runtime deprecates tmpfile (C4996, an error under /WX) for tmpfile_s, which
// makes the same kind of file.
std::FILE* TryTemporaryFile() {
#ifdef _MSC_VER
  std::FILE* file = nullptr;
  return tmpfile_s(&file) == 0 ? file : nullptr;
#else
  return std::tmpfile();
#endif
}

}  // namespace

// Under Wine, tmpfile fails now and then while test programs running side by side ask for
// temporary files at the same moment (about one call in thirty with eight programs at
// once); a try a millisecond later gets a file of its own.
std::FILE* OpenTemporaryFile() {
  constexpr int kTries = 20;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (std::FILE* file = TryTemporaryFile()) return file;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Said here, or a test would only see that nothing was written.
  std::fputs("no temporary file could be made\n", stderr);
  return nullptr;
}

}  // namespace tilborn_testing
