#ifndef FIREBASE_BRIDGE_LOG_DISCARDED_LOG_H_
#define FIREBASE_BRIDGE_LOG_DISCARDED_LOG_H_

#include "win32/unique_file.h"

namespace firebase {

// Benchmark support: while alive, the process log's standard-output copy goes to a stream
// that drops what it is given. Every line is still formatted and written to a stream as usual
// (that is the logging work a request pays for), but no device is behind it.
class DiscardedLog {
 public:
  DiscardedLog();
  ~DiscardedLog();
  DiscardedLog(const DiscardedLog&) = delete;
  DiscardedLog& operator=(const DiscardedLog&) = delete;

 private:
  win32::UniqueFile sink_;
};

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_LOG_DISCARDED_LOG_H_
