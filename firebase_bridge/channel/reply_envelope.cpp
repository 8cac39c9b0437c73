#include "firebase_bridge/channel/reply_envelope.h"

#include <utility>

namespace firebase_core_windows {

flutter::EncodableValue WrapValue(flutter::EncodableValue value) {
  return flutter::EncodableValue(flutter::EncodableList{std::move(value)});
}

flutter::EncodableValue WrapError(const FlutterError& error) {
  return flutter::EncodableValue(flutter::EncodableList{flutter::EncodableValue(error.code()),
                                                        flutter::EncodableValue(error.message()),
                                                        error.details()});
}

flutter::EncodableValue WrapError(const std::string& text) {
  return flutter::EncodableValue(flutter::EncodableList{
      flutter::EncodableValue(text), flutter::EncodableValue("Error"), flutter::EncodableValue()});
}

}  // namespace firebase_core_windows
