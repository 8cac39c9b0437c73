#include "testing/test_temporary_file.h"

namespace tilborn_testing {

// The C library makes the file under a name of its own (mkstemp) and unlinks it at once.
std::FILE* OpenTemporaryFile() {
  std::FILE* file = std::tmpfile();
  // Said here, or a test would only see that nothing was written.
  if (file == nullptr) std::fputs("no temporary file could be made\n", stderr);
  return file;
}

}  // namespace tilborn_testing
