#include <sys/stat.h>

#include "firebase_bridge/config/config_file.h"

namespace firebase {

ScopedFile OpenFileForReading(const char* name) {
  // POSIX names are bytes; UTF-8 text is used as it is, and nothing locks the file.
  return ScopedFile(std::fopen(name, "rb"));
}

std::optional<uint64_t> RegularFileSize(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(status.st_size);
}

}  // namespace firebase
