#ifndef FIREBASE_BRIDGE_CONFIG_CONFIG_LOADER_H_
#define FIREBASE_BRIDGE_CONFIG_CONFIG_LOADER_H_

#include <string>
#include <vector>

#include "firebase_bridge/app/firebase_app_options.h"

namespace firebase {

// The configuration file names, in the order they are tried, each relative to the working
// directory.
constexpr const char* kConfigFileNames[] = {"google-services-desktop.json", "google-services.json"};

// Every name of kConfigFileNames in order, as "[first, second]", for messages that say which
// files were tried.
std::string ConfigFileNameList();

// The largest configuration file that is read, in bytes.
constexpr long kMaxConfigFileSize = 512000;

// Fills `options` from the first configuration file of kConfigFileNames that is accepted.
// A field that file does not set keeps what a file refused before it wrote there. Writes an
// ERROR line and returns false when no file is accepted.
bool LoadDefaultOptions(FirebaseAppOptions& options);

// Reads the file `file_name` (UTF-8; relative names resolve against the working directory)
// as raw bytes and parses it with ParseConfigText. False, without a log line of its own,
// when the file cannot be opened, is not a regular file (a pipe, a device, a folder), is
// larger than kMaxConfigFileSize or reads short.
bool ReadConfigFile(const char* file_name, FirebaseAppOptions& options);

// Reads the file `file_name` (as ReadConfigFile names it) whole into `text`, with a
// terminating NUL after its bytes. False when ReadConfigFile would find it unreadable: it
// cannot be opened, is not a regular file, is larger than kMaxConfigFileSize or reads short.
bool ReadConfigFileText(const char* file_name, std::vector<char>& text);

// Parses one NUL-terminated JSON project description and writes the values it finds into
// `options`, logging why a document is refused and which required values stay empty.
// Returns whether the document has a project and a usable client. On false `options` keeps
// what was copied before the document was found lacking.
bool ParseConfigText(const char* text, FirebaseAppOptions& options);

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_CONFIG_CONFIG_LOADER_H_
