#include "firebase_bridge/log/log_capture.h"

#include <cstdio>

#include "firebase_bridge/log/system_logger.h"
#include "testing/test_temporary_file.h"

namespace firebase {

LogCapture::LogCapture() : file_(tilborn_testing::OpenTemporaryFile()) {
  SystemLogger::Instance().SetOutputForTesting(file_.get());
}

LogCapture::~LogCapture() { SystemLogger::Instance().SetOutputForTesting(nullptr); }

std::vector<std::string> LogCapture::Lines() const {
  std::vector<std::string> lines;
  std::FILE* file = file_.get();
  if (file == nullptr) return lines;
  std::fflush(file);
  std::rewind(file);
  std::string line;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    // Only a line feed completes a line; text after the last one is not returned.
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  // Leaves the position at the end, where the log's next line has to go.
  std::fseek(file, 0, SEEK_END);
  return lines;
}

}  // namespace firebase
