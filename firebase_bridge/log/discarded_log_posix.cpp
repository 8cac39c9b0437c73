/*
 * Points the process log at a custom stream whose write callback reports success and stores
 * nothing, until destruction restores standard output.
 */
#include <sys/types.h>

#include <cstdio>

#include "firebase_bridge/log/discarded_log.h"
#include "firebase_bridge/log/system_logger.h"

namespace firebase {
namespace {

// Takes every write whole and keeps nothing.
ssize_t DropWrite(void*, const char*, size_t size) { return static_cast<ssize_t>(size); }

}  // namespace

DiscardedLog::DiscardedLog()
    : sink_(
          fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, DropWrite, nullptr, nullptr})) {
  SystemLogger::Instance().SetOutputForTesting(sink_.get());
}

// The body runs before sink_ is destroyed, so the log lets go of the stream first.
DiscardedLog::~DiscardedLog() { SystemLogger::Instance().SetOutputForTesting(nullptr); }

}  // namespace firebase
