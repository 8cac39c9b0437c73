/*
 * Forwards each call to the parent process log, which applies the threshold, formats and writes.
 */
#include "firebase_bridge/log/logger.h"

namespace firebase {

void Logger::Log(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(level, format, args);
  va_end(args);
}

void Logger::LogV(LogLevel level, const char* format, va_list args) {
  parent_->LogV(level, format, args);
}

}  // namespace firebase
