#include "embedding/message_text.h"

#include <memory>

#include "embedding/extension_record_serializer.h"
#include "embedding/peer_script.h"
#include "flutter/standard_message_codec.h"

namespace embedding {

namespace {

// Scripts written before the notation existed hold hex, so every text that reads as hex
// keeps meaning those bytes.
bool IsHex(std::string_view text) {
  std::vector<uint8_t> bytes;
  return ParseHex(text, &bytes);
}

const flutter::StandardMessageCodec& Codec() {
  return flutter::StandardMessageCodec::GetInstance(&ExtensionRecordSerializer::GetInstance());
}

}  // namespace

std::string MessageText(const uint8_t* data, size_t size) {
  if (size == 0) return "-";
  std::unique_ptr<flutter::EncodableValue> value = Codec().DecodeMessage(data, size);
  std::string text;
  if (value && PrintValue(*value, &text)) {
    if (IsHex(text)) text.insert(0, "+");
    // What the view shows must mean these bytes when pasted into a script. Messages the codec
    // would write differently (long size forms, padding that is not zero, map keys out of
    // order or repeated, NaN payloads) are shown as they are, in hex.
    std::vector<uint8_t> reread;
    NotationError error;
    if (ParseMessageText(text, &reread, &error) &&
        reread == std::vector<uint8_t>(data, data + size)) {
      return text;
    }
  }
  return TranscriptHex(data, size);
}

bool ParseMessageText(std::string_view text, std::vector<uint8_t>* message, NotationError* error) {
  message->clear();
  if (text == "-") return true;
  if (ParseHex(text, message)) return true;
  flutter::EncodableValue value;
  if (!ParseValue(text, &value, error)) return false;
  *message = *Codec().EncodeMessage(value);
  return true;
}

}  // namespace embedding
