#include "embedding/message_text.h"

#include <memory>

#include "embedding/extension_record_serializer.h"
#include "embedding/peer_script.h"
#include "flutter/standard_message_codec.h"

namespace embedding {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Scripts written before the notation existed hold hex, so every text that reads as hex
// keeps meaning those bytes.
bool IsHex(std::string_view text) {
  if (text.empty() || text.size() % 2 != 0) return false;
  for (char c : text) {
    if (HexDigit(c) < 0) return false;
  }
  return true;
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
  if (IsHex(text)) {
    for (size_t i = 0; i < text.size(); i += 2) {
      message->push_back(static_cast<uint8_t>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
    }
    return true;
  }
  flutter::EncodableValue value;
  if (!ParseValue(text, &value, error)) return false;
  *message = *Codec().EncodeMessage(value);
  return true;
}

}  // namespace embedding
