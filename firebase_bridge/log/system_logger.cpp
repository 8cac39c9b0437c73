#include "firebase_bridge/log/system_logger.h"

#include <cstdlib>

#include "firebase_bridge/log/debugger_output.h"

namespace firebase {
namespace {

// 510 characters of text and the terminator.
constexpr size_t kLineBufferSize = 511;

}  // namespace

SystemLogger& SystemLogger::Instance() {
  // Never destroyed: heartbeat workers may still log while the process exits.
  static SystemLogger* instance = new SystemLogger();
  return *instance;
}

const char* SystemLogger::Prefix(LogLevel level) {
  switch (level) {
    case kLogLevelVerbose:
      return "VERBOSE: ";
    case kLogLevelDebug:
      return "DEBUG: ";
    case kLogLevelInfo:
      return "INFO: ";
    case kLogLevelWarning:
      return "WARNING: ";
    case kLogLevelError:
      return "ERROR: ";
    case kLogLevelAssert:
      return "ASSERT: ";
  }
  return "";
}

void SystemLogger::Log(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(level, format, args);
  va_end(args);
}

void SystemLogger::LogV(LogLevel level, const char* format, va_list args) {
  if (level < kLogThreshold) return;
  char text[kLineBufferSize];
  // vsnprintf cuts longer text and always terminates it.
  if (std::vsnprintf(text, sizeof(text), format, args) < 0) text[0] = '\0';
  Write(level, text);
}

void SystemLogger::SetOutputForTesting(std::FILE* stream) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  output_ = stream;
}

void SystemLogger::Write(LogLevel level, const char* text) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  std::FILE* out = output_ != nullptr ? output_ : stdout;
  std::fprintf(out, "%s%s\n", Prefix(level), text);
  std::fflush(out);
  WriteToDebuggerOutput(Prefix(level), text);
  if (level == kLogLevelAssert) std::abort();
}

}  // namespace firebase
