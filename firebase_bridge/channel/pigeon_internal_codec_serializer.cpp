#include "firebase_bridge/channel/pigeon_internal_codec_serializer.h"

#include <any>
#include <utility>

#include "firebase_bridge/channel/core_firebase_options.h"
#include "firebase_bridge/channel/core_initialize_response.h"

namespace firebase_core_windows {

const PigeonInternalCodecSerializer& PigeonInternalCodecSerializer::GetInstance() {
  static const PigeonInternalCodecSerializer* instance = new PigeonInternalCodecSerializer();
  return *instance;
}

void PigeonInternalCodecSerializer::WriteValue(const flutter::EncodableValue& value,
                                               flutter::ByteStreamWriter* stream) const {
  if (const auto* custom = std::get_if<flutter::CustomEncodableValue>(&value)) {
    if (const auto* options = std::any_cast<CoreFirebaseOptions>(&custom->value())) {
      stream->WriteByte(kCoreFirebaseOptionsType);
      WriteValue(flutter::EncodableValue(options->ToEncodableList()), stream);
      return;
    }
    if (const auto* response = std::any_cast<CoreInitializeResponse>(&custom->value())) {
      stream->WriteByte(kCoreInitializeResponseType);
      WriteValue(flutter::EncodableValue(response->ToEncodableList()), stream);
      return;
    }
  }
  flutter::StandardCodecSerializer::WriteValue(value, stream);
}

flutter::EncodableValue PigeonInternalCodecSerializer::ReadValueOfType(
    uint8_t type, flutter::ByteStreamReader* stream) const {
  if (type != kCoreFirebaseOptionsType && type != kCoreInitializeResponseType) {
    return flutter::StandardCodecSerializer::ReadValueOfType(type, stream);
  }
  flutter::EncodableValue body = ReadValue(stream);
  if (stream->failed()) return flutter::EncodableValue();
  if (const auto* list = std::get_if<flutter::EncodableList>(&body)) {
    if (type == kCoreFirebaseOptionsType) {
      if (auto options = CoreFirebaseOptions::FromEncodableList(*list)) {
        return flutter::CustomEncodableValue(std::move(*options));
      }
    } else if (auto response = CoreInitializeResponse::FromEncodableList(*list)) {
      return flutter::CustomEncodableValue(std::move(*response));
    }
  }
  stream->Fail();
  return flutter::EncodableValue();
}

}  // namespace firebase_core_windows
