/*
 * Reads and writes standard codec values while keeping unknown extension records and the order of
 * map entries. Reading wraps both in custom values, ExtensionRecord and NotationMap, and writing
 * recognises these two and hands everything else to the standard serializer.
 */
#include "embedding/extension_record_serializer.h"

#include <any>
#include <utility>

#include "flutter/decode_failure.h"

namespace embedding {

const ExtensionRecordSerializer& ExtensionRecordSerializer::GetInstance() {
  // Never deleted, so the reference stays valid even while other static objects are destroyed at
  // exit.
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
    if (const auto* map = std::any_cast<NotationMap>(&custom->value())) {
      stream->WriteByte(kMap);
      WriteSize(map->entries.size(), stream);
      for (const auto& [key, entry] : map->entries) {
        WriteValue(key, stream);
        WriteValue(entry, stream);
      }
      return;
    }
  }
  flutter::StandardCodecSerializer::WriteValue(value, stream);
}

flutter::EncodableValue ExtensionRecordSerializer::ReadValueOfType(
    uint8_t type, flutter::ByteStreamReader* stream) const {
  if (type == kMap) {
    const size_t size = ReadSize(stream);
    // Every pair takes at least two type bytes.
    if (size > stream->remaining() / 2) {
      stream->Fail(flutter::DecodeFailure::kSizePastEnd);
      return flutter::EncodableValue();
    }
    NotationMap map;
    for (size_t i = 0; i < size && !stream->failed(); ++i) {
      flutter::EncodableValue key = ReadValue(stream);
      flutter::EncodableValue entry = ReadValue(stream);
      map.entries.emplace_back(std::move(key), std::move(entry));
    }
    // The entry being read when the stream failed is already in `map`; the whole map is dropped
    // with it.
    if (stream->failed()) return flutter::EncodableValue();
    return flutter::CustomEncodableValue(std::move(map));
  }
  if (type < 128) return flutter::StandardCodecSerializer::ReadValueOfType(type, stream);
  flutter::EncodableValue body = ReadValue(stream);
  if (stream->failed()) return flutter::EncodableValue();
  // A type byte of 200 followed by one value becomes a record of type 200 with that value as its
  // body.
  return flutter::CustomEncodableValue(ExtensionRecord{type, std::move(body)});
}

}  // namespace embedding
