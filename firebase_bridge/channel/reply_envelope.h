#ifndef FIREBASE_BRIDGE_CHANNEL_REPLY_ENVELOPE_H_
#define FIREBASE_BRIDGE_CHANNEL_REPLY_ENVELOPE_H_

#include <string>

#include "firebase_bridge/channel/flutter_error.h"
#include "flutter/encodable_value.h"

namespace firebase_core_windows {

// The reply lists of the Firebase core channels: a one-entry list is a success, a
// three-entry list an error.

// [value]; success without a value is [null].
flutter::EncodableValue WrapValue(flutter::EncodableValue value = flutter::EncodableValue());

// [code, message, details] of an error that an operation handed back.
flutter::EncodableValue WrapError(const FlutterError& error);

// [text, "Error", null] of an error raised while the request was handled.
flutter::EncodableValue WrapError(const std::string& text);

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_REPLY_ENVELOPE_H_
