// Must not compile: a log call that passes a text where its format reads a number. The test
// beside it builds this file and expects the compiler to refuse it as a format error, so that
// losing the format check on the log functions, under any compiler, fails the tests.
#include "firebase_bridge/log/logger.h"
#include "firebase_bridge/log/system_logger.h"

namespace firebase {

void LogWithMismatchedFormat(SystemLogger& system_log, Logger& app_log, const char* name) {
  system_log.Log(kLogLevelError, "app %d", name);
  app_log.Log(kLogLevelError, "app %d", name);
}

}  // namespace firebase
