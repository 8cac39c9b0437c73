#include "firebase_bridge/channel/reply_envelope.h"

#include <utility>

namespace firebase_core_windows {

flutter::EncodableValue WrapValue(flutter::EncodableValue value) {
  // Moved in: a braced list would copy the value, and with it a whole record.
  flutter::EncodableList list;
  list.push_back(std::move(value));
  return flutter::EncodableValue(std::move(list));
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
