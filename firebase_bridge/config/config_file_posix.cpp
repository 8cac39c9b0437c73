#include "firebase_bridge/config/config_file.h"

namespace firebase {

ScopedFile OpenFileForReading(const char* name) {
  // POSIX names are bytes; UTF-8 text is used as it is, and nothing locks the file.
  return ScopedFile(std::fopen(name, "rb"));
}

}  // namespace firebase
