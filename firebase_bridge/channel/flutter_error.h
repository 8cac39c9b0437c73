#ifndef FIREBASE_BRIDGE_CHANNEL_FLUTTER_ERROR_H_
#define FIREBASE_BRIDGE_CHANNEL_FLUTTER_ERROR_H_

#include <string>
#include <utility>

#include "flutter/encodable_value.h"

namespace firebase_core_windows {

// An error that an operation hands back instead of a value; sent to the Dart side as
// [code, message, details].
class FlutterError {
 public:
  explicit FlutterError(std::string code, std::string message = std::string(),
                        flutter::EncodableValue details = flutter::EncodableValue())
      : code_(std::move(code)), message_(std::move(message)), details_(std::move(details)) {}

  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }
  const flutter::EncodableValue& details() const { return details_; }

 private:
  std::string code_;
  std::string message_;
  flutter::EncodableValue details_;
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_FLUTTER_ERROR_H_
