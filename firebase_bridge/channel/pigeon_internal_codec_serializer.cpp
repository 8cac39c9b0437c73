/*
 * Writes and reads the values of the Firebase core channels, turning two kinds of record to and
 * from bytes and leaving the rest to the standard serializer. Writing chooses by the type held
 * inside a custom value, reading by the type byte. Both recurse through WriteValue and ReadValue,
 * so a record may sit inside a list, a map or another record.
 */
#include "firebase_bridge/channel/pigeon_internal_codec_serializer.h"

#include <any>
#include <string>
#include <utility>

namespace firebase_core_windows {

const PigeonInternalCodecSerializer& PigeonInternalCodecSerializer::GetInstance() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static const PigeonInternalCodecSerializer* instance = new PigeonInternalCodecSerializer();
  return *instance;
}

void PigeonInternalCodecSerializer::WriteValue(const flutter::EncodableValue& value,
                                               flutter::ByteStreamWriter* stream) const {
  // The pointer form of any_cast gives null for another type instead of throwing, so a custom
  // value of an unknown type falls through to the base class.
  if (const auto* custom = std::get_if<flutter::CustomEncodableValue>(&value)) {
    if (const auto* options = std::any_cast<CoreFirebaseOptions>(&custom->value())) {
      WriteOptions(options->fields(), stream);
      return;
    }
    if (const auto* response = std::any_cast<CoreInitializeResponse>(&custom->value())) {
      WriteResponse(response->name, response->options.fields(), response->optional_flag,
                    response->plugin_values, stream);
      return;
    }
    if (const auto* response = std::any_cast<BorrowedInitializeResponse>(&custom->value())) {
      WriteResponse(response->name, response->options, std::nullopt, response->plugin_values,
                    stream);
      return;
    }
  }
  flutter::StandardCodecSerializer::WriteValue(value, stream);
}

void PigeonInternalCodecSerializer::WriteText(std::string_view text,
                                              flutter::ByteStreamWriter* stream) {
  // The length counts bytes, not characters: "Error" becomes 07 05 45 72 72 6f 72.
  stream->WriteByte(kString);
  WriteSize(text.size(), stream);
  stream->WriteBytes(text.data(), text.size());
}

// The records are written field by field, exactly as their lists would be written, without
// building the lists: a reply is written once per request, and copying every string into a
// temporary list would double its cost.
void PigeonInternalCodecSerializer::WriteOptions(const CoreFirebaseOptions::Fields& options,
                                                 flutter::ByteStreamWriter* stream) const {
  stream->WriteByte(kCoreFirebaseOptionsType);
  stream->WriteByte(kList);
  WriteSize(options.size(), stream);
  for (const std::string* value : options) {
    if (value != nullptr) {
      WriteText(*value, stream);
    } else {
      // An absent field still takes its place as a null, since fields are told apart by position;
      // an empty string is written as 07 00 instead.
      stream->WriteByte(kNull);
    }
  }
}

void PigeonInternalCodecSerializer::WriteResponse(std::string_view name,
                                                  const CoreFirebaseOptions::Fields& options,
                                                  std::optional<bool> optional_flag,
                                                  const flutter::EncodableMap& plugin_values,
                                                  flutter::ByteStreamWriter* stream) const {
  stream->WriteByte(kCoreInitializeResponseType);
  stream->WriteByte(kList);
  // The count must match the values written below: name, options, flag and map.
  WriteSize(CoreInitializeResponse::kFieldCount, stream);
  WriteText(name, stream);
  WriteOptions(options, stream);
  if (optional_flag) {
    stream->WriteByte(*optional_flag ? kTrue : kFalse);
  } else {
    stream->WriteByte(kNull);
  }
  stream->WriteByte(kMap);
  WriteSize(plugin_values.size(), stream);
  for (const auto& [key, value] : plugin_values) {
    WriteValue(key, stream);
    WriteValue(value, stream);
  }
}

flutter::EncodableValue PigeonInternalCodecSerializer::ReadValueOfType(
    uint8_t type, flutter::ByteStreamReader* stream) const {
  if (type != kCoreFirebaseOptionsType && type != kCoreInitializeResponseType) {
    return flutter::StandardCodecSerializer::ReadValueOfType(type, stream);
  }
  // A refused record is reported at its type byte, which has just been read.
  const size_t record_position = stream->position() - 1;
  // Nested records are converted first, so a response's list already holds its options as a custom
  // value here.
  flutter::EncodableValue body = ReadValue(stream);
  // The failure inside the body is already on the stream, so the record is not reported as well.
  if (stream->failed()) return flutter::EncodableValue();
  if (auto* list = std::get_if<flutter::EncodableList>(&body)) {
    if (type == kCoreFirebaseOptionsType) {
      if (auto options = CoreFirebaseOptions::FromEncodableList(std::move(*list))) {
        return flutter::CustomEncodableValue(std::move(*options));
      }
    } else if (auto response = CoreInitializeResponse::FromEncodableList(std::move(*list))) {
      return flutter::CustomEncodableValue(std::move(*response));
    }
  }
  // Reached when the body is no list or the record's type refuses it, as with 13 option entries.
  // The null returned stands for no value; the failure set on the stream is what rejects the
  // message.
  stream->Fail(flutter::DecodeFailure::kRejectedByExtension, record_position);
  return flutter::EncodableValue();
}

}  // namespace firebase_core_windows
