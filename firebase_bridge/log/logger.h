#ifndef FIREBASE_BRIDGE_LOG_LOGGER_H_
#define FIREBASE_BRIDGE_LOG_LOGGER_H_

#include <cstdarg>

#include "firebase_bridge/log/log_level.h"
#include "firebase_bridge/log/system_logger.h"

namespace firebase {

// A per-app logger: passes every line on to the process log under the same threshold.
class Logger {
 public:
  explicit Logger(SystemLogger& parent) : parent_(&parent) {}

  void Log(LogLevel level, const char* format, ...) FIREBASE_PRINTF_FORMAT(3, 4);
  void LogV(LogLevel level, const char* format, va_list args);

 private:
  SystemLogger* parent_;
};

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_LOG_LOGGER_H_
