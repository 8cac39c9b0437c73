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
// GCC's mingw-w64 target needs the "gnu_printf" flavour, since std::vsnprintf there follows
// the C99 rules rather than the Microsoft C runtime's; clang has only "printf" and checks it
// by the same rules. Compilers without the attribute (Microsoft's) check nothing here.
#if defined(__clang__)
#define FIREBASE_PRINTF_FORMAT(format_index, first_arg) \
  __attribute__((format(printf, format_index, first_arg)))
#elif defined(__GNUC__) && defined(_WIN32)
#define FIREBASE_PRINTF_FORMAT(format_index, first_arg) \
  __attribute__((format(gnu_printf, format_index, first_arg)))
#elif defined(__GNUC__)
#define FIREBASE_PRINTF_FORMAT(format_index, first_arg) \
  __attribute__((format(printf, format_index, first_arg)))
#else
#define FIREBASE_PRINTF_FORMAT(format_index, first_arg)
#endif

#endif  // FIREBASE_BRIDGE_LOG_LOG_LEVEL_H_
