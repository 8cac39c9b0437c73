#ifndef FIREBASE_BRIDGE_LOG_SYSTEM_LOGGER_H_
#define FIREBASE_BRIDGE_LOG_SYSTEM_LOGGER_H_

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <mutex>

#include "firebase_bridge/log/log_level.h"

namespace firebase {

// The process log. Every line at or above kLogThreshold is formatted printf-style (cut to
// 510 characters) and written to standard output as "<PREFIX>: <text>\n" and to the
// debugger output without the line end. An ASSERT line ends the process once written.
// Outside text must always be an argument of a fixed format, never the format itself.
class SystemLogger {
 public:
  // The one process-wide logger, made on first use and kept until the process ends.
  static SystemLogger& Instance();

  void Log(LogLevel level, const char* format, ...) FIREBASE_PRINTF_FORMAT(3, 4);
  void LogV(LogLevel level, const char* format, va_list args);

  // Sends the standard-output copy of every line to `stream` instead (null restores
  // standard output). For tests that read back what was logged.
  void SetOutputForTesting(std::FILE* stream);

  // The prefix of a level, e.g. "WARNING: ".
  static const char* Prefix(LogLevel level);

 private:
  SystemLogger() = default;

  // Writes `line`, its prefix (`prefix_length` bytes) and text, `length` bytes in all with room
  // for one byte more, to both outputs.
  void Write(LogLevel level, char* line, size_t prefix_length, size_t length);

  // Serialises whole lines across threads; recursive so that a line written while another
  // is being written on the same thread (a failing stream's report) cannot deadlock.
  std::recursive_mutex lock_;
  std::FILE* output_ = nullptr;  // guarded by lock_; null means standard output
};

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_LOG_SYSTEM_LOGGER_H_
