#include "embedding/extension_record_serializer.h"

#include <any>
#include <utility>

namespace embedding {

const ExtensionRecordSerializer& ExtensionRecordSerializer::GetInstance() {
  static const ExtensionRecordSerializer* instance = new ExtensionRecordSerializer();
  return *instance;
}

void ExtensionRecordSerializer::WriteValue(const flutter::EncodableValue& value,
                                           flutter::ByteStreamWriter* stream) const {
  if (const auto* custom = std::get_if<flutter::CustomEncodableValue>(&value)) {
    if (const auto* record = std::any_cast<ExtensionRecord>(&custom->value())) {
      stream->WriteByte(record->type);
      WriteValue(record->body, stream);
      return;
    }
  }
  flutter::StandardCodecSerializer::WriteValue(value, stream);
}

flutter::EncodableValue ExtensionRecordSerializer::ReadValueOfType(
    uint8_t type, flutter::ByteStreamReader* stream) const {
  if (type < 128) return flutter::StandardCodecSerializer::ReadValueOfType(type, stream);
  flutter::EncodableValue body = ReadValue(stream);
  if (stream->failed()) return flutter::EncodableValue();
  return flutter::CustomEncodableValue(ExtensionRecord{type, std::move(body)});
}

}  // namespace embedding
