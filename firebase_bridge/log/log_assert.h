#ifndef FIREBASE_BRIDGE_LOG_LOG_ASSERT_H_
#define FIREBASE_BRIDGE_LOG_LOG_ASSERT_H_

#include "firebase_bridge/log/system_logger.h"

// A failed assertion writes its condition text at ASSERT, which ends the process.
#define FIREBASE_ASSERT(condition)                                                             \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      ::firebase::SystemLogger::Instance().Log(::firebase::kLogLevelAssert, "%s", #condition); \
    }                                                                                          \
  } while (false)

// A failed assertion with a message writes the condition text at ERROR, then the
// formatted message at ASSERT, which ends the process.
#define FIREBASE_ASSERT_MESSAGE(condition, ...)                                               \
  do {                                                                                        \
    if (!(condition)) {                                                                       \
      ::firebase::SystemLogger::Instance().Log(::firebase::kLogLevelError, "%s", #condition); \
      ::firebase::SystemLogger::Instance().Log(::firebase::kLogLevelAssert, __VA_ARGS__);     \
    }                                                                                         \
  } while (false)

#endif  // FIREBASE_BRIDGE_LOG_LOG_ASSERT_H_
