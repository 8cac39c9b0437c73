#include "firebase_bridge/log/log_capture.h"

#include "firebase_bridge/log/system_logger.h"

namespace firebase {

LogCapture::LogCapture() : file_(std::tmpfile()) {
  SystemLogger::Instance().SetOutputForTesting(file_);
}

LogCapture::~LogCapture() {
  SystemLogger::Instance().SetOutputForTesting(nullptr);
  if (file_ != nullptr) std::fclose(file_);
}

std::vector<std::string> LogCapture::Lines() const {
  std::vector<std::string> lines;
  if (file_ == nullptr) return lines;
  std::fflush(file_);
  std::rewind(file_);
  std::string line;
  for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  std::fseek(file_, 0, SEEK_END);
  return lines;
}

}  // namespace firebase
