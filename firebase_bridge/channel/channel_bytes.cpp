/*
 * Spells out expected channel messages from literal tag bytes, with only the string values
 * delegated to a helper. The list builder concatenates entries that are already encoded, and the
 * error envelope is made from it; the options builder adds the record's type byte and encodes its
 * own entries.
 */
#include "firebase_bridge/channel/channel_bytes.h"

#include <utility>

#include "flutter/hex_bytes.h"

namespace firebase_core_windows {

std::vector<uint8_t> ListBytes(std::initializer_list<std::vector<uint8_t>> entries) {
  // The count takes a single byte, which is why the entry limit matters: the cast would cut a
  // larger size down. No entries give 0c 00.
  std::vector<uint8_t> bytes = {0x0c, static_cast<uint8_t>(entries.size())};
  for (const auto& entry : entries) bytes.insert(bytes.end(), entry.begin(), entry.end());
  return bytes;
}

std::vector<uint8_t> OptionsRecordBytes(const std::vector<std::optional<std::string>>& entries) {
  // 0x81 is 129, the options record's type byte. A single absent entry gives 81 0c 01 00.
  std::vector<uint8_t> bytes = {0x81, 0x0c, static_cast<uint8_t>(entries.size())};
  for (const auto& entry : entries) {
    std::vector<uint8_t> value = entry ? flutter::StringValue(*entry) : std::vector<uint8_t>{0};
    bytes.insert(bytes.end(), value.begin(), value.end());
  }
  return bytes;
}

std::vector<uint8_t> OptionsRecordBytes(std::string_view api_key, std::string_view app_id,
                                        std::string_view messaging_sender_id,
                                        std::string_view project_id) {
  std::vector<std::optional<std::string>> entries = {std::string(api_key), std::string(app_id),
                                                     std::string(messaging_sender_id),
                                                     std::string(project_id)};
  // Growing from 4 to 14 appends ten empty optionals, each of which is then written as one 00
  // byte.
  entries.resize(14);
  return OptionsRecordBytes(entries);
}

std::vector<uint8_t> ErrorEnvelopeBytes(std::string_view text) {
  // The braces around 0x00 make a one-byte entry, the encoded null, not an empty one.
  return ListBytes({flutter::StringValue(text), flutter::StringValue("Error"), {0x00}});
}

std::vector<uint8_t> SuccessBytes() { return {0x0c, 0x01, 0x00}; }

CoreFirebaseOptions MakeOptions(std::string api_key, std::string app_id,
                                std::string messaging_sender_id, std::string project_id) {
  CoreFirebaseOptions options;
  options.api_key = std::move(api_key);
  options.app_id = std::move(app_id);
  options.messaging_sender_id = std::move(messaging_sender_id);
  options.project_id = std::move(project_id);
  return options;
}

}  // namespace firebase_core_windows
