#ifndef FIREBASE_BRIDGE_LOG_LOG_CAPTURE_H_
#define FIREBASE_BRIDGE_LOG_LOG_CAPTURE_H_

#include <cstdio>
#include <string>
#include <vector>

#include "win32/unique_file.h"

namespace firebase {

// Test support: while alive, the process log's standard-output copy goes to a temporary
// file instead, and Lines() reads back every line written so far, in order.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;

  // The stream that takes the log meanwhile, for tests that write to it beside the log.
  std::FILE* stream() const { return file_.get(); }

 private:
  win32::UniqueFile file_;
};

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_LOG_LOG_CAPTURE_H_
