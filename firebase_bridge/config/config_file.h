#ifndef FIREBASE_BRIDGE_CONFIG_CONFIG_FILE_H_
#define FIREBASE_BRIDGE_CONFIG_CONFIG_FILE_H_

#include <cstdint>
#include <cstdio>
#include <optional>

#include "win32/unique_file.h"

namespace firebase {

// An open configuration file.
using ScopedFile = win32::UniqueFile;

// Opens the file named by UTF-8 `name` for reading raw bytes, leaving other processes free
// to read and write it; relative names resolve against the working directory. Null when the
// file cannot be opened.
ScopedFile OpenFileForReading(const char* name);

// The size in bytes of the open `file` when it is a regular file. Nothing for a pipe, a
// device or a folder, whose size says nothing about what reading them gives.
std::optional<uint64_t> RegularFileSize(std::FILE* file);

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_CONFIG_CONFIG_FILE_H_
