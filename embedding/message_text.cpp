#include "embedding/message_text.h"

#include <cstdio>
#include <memory>

#include "embedding/peer_script.h"
#include "flutter/standard_codec_serializer.h"
#include "flutter/standard_message_codec.h"

namespace embedding {

namespace {

// A value of a codec extension that the view does not know: its type byte and the one
// standard value that follows it, as extensions conventionally write records.
struct ExtensionRecord {
  uint8_t type;
  flutter::EncodableValue body;
};

// Reads every custom type byte as an ExtensionRecord, so that records of any channel can be
// shown decoded. A custom value whose body is not one value still makes the message
// undecodable, and the view falls back to hex.
class ExtensionRecordSerializer : public flutter::StandardCodecSerializer {
 protected:
  flutter::EncodableValue ReadValueOfType(uint8_t type,
                                          flutter::ByteStreamReader* stream) const override {
    if (type < 128) return flutter::StandardCodecSerializer::ReadValueOfType(type, stream);
    flutter::EncodableValue body = ReadValue(stream);
    if (stream->failed()) return flutter::EncodableValue();
    return flutter::CustomEncodableValue(ExtensionRecord{type, std::move(body)});
  }
};

template <typename T>
std::string NumberList(const std::vector<T>& values) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(values[i]);
  }
  return text + "]";
}

std::string ValueText(const flutter::EncodableValue& value) {
  using flutter::EncodableList;
  using flutter::EncodableMap;
  if (value.IsNull()) return "null";
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const int32_t* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const int64_t* l = std::get_if<int64_t>(&value)) return std::to_string(*l);
  if (const double* d = std::get_if<double>(&value)) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", *d);
    return text;
  }
  if (const std::string* s = std::get_if<std::string>(&value)) return "\"" + *s + "\"";
  if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value)) {
    return "bytes " + TranscriptHex(bytes->data(), bytes->size());
  }
  if (const auto* ints = std::get_if<std::vector<int32_t>>(&value)) return NumberList(*ints);
  if (const auto* longs = std::get_if<std::vector<int64_t>>(&value)) return NumberList(*longs);
  if (const auto* doubles = std::get_if<std::vector<double>>(&value)) return NumberList(*doubles);
  if (const auto* floats = std::get_if<std::vector<float>>(&value)) return NumberList(*floats);
  if (const EncodableList* list = std::get_if<EncodableList>(&value)) {
    std::string text = "[";
    for (size_t i = 0; i < list->size(); ++i) {
      if (i > 0) text += ", ";
      text += ValueText((*list)[i]);
    }
    return text + "]";
  }
  if (const EncodableMap* map = std::get_if<EncodableMap>(&value)) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, entry] : *map) {
      if (!first) text += ", ";
      first = false;
      text += ValueText(key) + ": " + ValueText(entry);
    }
    return text + "}";
  }
  if (const auto* custom = std::get_if<flutter::CustomEncodableValue>(&value)) {
    if (const auto* record = std::any_cast<ExtensionRecord>(&custom->value())) {
      return "#" + std::to_string(record->type) + ValueText(record->body);
    }
  }
  return "(custom value)";
}

}  // namespace

std::string MessageText(const uint8_t* data, size_t size) {
  if (size == 0) return "(empty)";
  static const ExtensionRecordSerializer* serializer = new ExtensionRecordSerializer();
  std::unique_ptr<flutter::EncodableValue> value =
      flutter::StandardMessageCodec::GetInstance(serializer).DecodeMessage(data, size);
  if (!value) return "bytes " + TranscriptHex(data, size);
  return ValueText(*value);
}

}  // namespace embedding
