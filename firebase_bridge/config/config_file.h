#ifndef FIREBASE_BRIDGE_CONFIG_CONFIG_FILE_H_
#define FIREBASE_BRIDGE_CONFIG_CONFIG_FILE_H_

#include <cstdio>
#include <memory>

namespace firebase {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using ScopedFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file named by UTF-8 `name` for reading raw bytes, leaving other processes free
// to read and write it; relative names resolve against the working directory. Null when the
// file cannot be opened.
ScopedFile OpenFileForReading(const char* name);

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_CONFIG_CONFIG_FILE_H_
