#ifndef FIREBASE_BRIDGE_LOG_LOG_LEVEL_H_
#define FIREBASE_BRIDGE_LOG_LOG_LEVEL_H_

namespace firebase {

// Levels of the process log, in rising order of severity.
enum LogLevel : int {
  kLogLevelVerbose = 0,
  kLogLevelDebug = 1,
  kLogLevelInfo = 2,
  kLogLevelWarning = 3,
  kLogLevelError = 4,
  kLogLevelAssert = 5,
};

// Lines below this level are never written; nothing in the process lowers it.
constexpr LogLevel kLogThreshold = kLogLevelInfo;

}  // namespace firebase

// Marks a printf-style member function so that the compiler checks its format strings.
#if defined(_WIN32)
#define FIREBASE_PRINTF_FORMAT(format_index, first_arg) \
  __attribute__((format(gnu_printf, format_index, first_arg)))
#else
#define FIREBASE_PRINTF_FORMAT(format_index, first_arg) \
  __attribute__((format(printf, format_index, first_arg)))
#endif

#endif  // FIREBASE_BRIDGE_LOG_LOG_LEVEL_H_
