#include "embedding/message_text.h"

#include <memory>

#include "embedding/extension_record_serializer.h"
#include "embedding/peer_script.h"
#include "flutter/standard_message_codec.h"

namespace embedding {

namespace {

constexpr std::string_view kHexPrefix = "hex:";

const flutter::StandardMessageCodec& Codec() {
  return flutter::StandardMessageCodec::GetInstance(&ExtensionRecordSerializer::GetInstance());
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A text of hex digits that the notation reads as a number: an integer without leading
// zeros, perhaps with an exponent (1e10). The other hex-digit texts are no value.
bool IsNumberOfHexDigits(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsDigit(text[at])) ++at;
  if (at == 0 || (at > 1 && text[0] == '0')) return false;
  if (at == text.size()) return true;
  if (text[at] != 'e' && text[at] != 'E') return false;
  const size_t exponent = ++at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at > exponent && at == text.size();
}

}  // namespace

std::string MessageText(const uint8_t* data, size_t size) {
  if (size == 0) return "-";
  std::unique_ptr<flutter::EncodableValue> value = Codec().DecodeMessage(data, size);
  std::string text;
  if (value && PrintValue(*value, &text)) {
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
  return std::string(kHexPrefix) + TranscriptHex(data, size);
}

bool MessageDecodes(const uint8_t* data, size_t size) {
  return size == 0 || Codec().DecodeMessage(data, size) != nullptr;
}

bool ParseMessageText(std::string_view text, std::vector<uint8_t>* message, NotationError* error) {
  message->clear();
  if (text == "-") return true;
  if (text.substr(0, kHexPrefix.size()) == kHexPrefix) {
    if (ParseHex(text.substr(kHexPrefix.size()), message, error)) return true;
    error->offset += kHexPrefix.size();
    return false;
  }
  if (!IsNumberOfHexDigits(text) && ParseHex(text, message)) return true;
  flutter::EncodableValue value;
  if (!ParseValue(text, &value, error)) return false;
  *message = *Codec().EncodeMessage(value);
  return true;
}

}  // namespace embedding
