#ifndef FIREBASE_BRIDGE_CHANNEL_CHANNEL_BYTES_H_
#define FIREBASE_BRIDGE_CHANNEL_CHANNEL_BYTES_H_

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firebase_bridge/channel/core_firebase_options.h"

namespace firebase_core_windows {

// Byte builders for tests of the Firebase core channels, so that expected messages are
// written out byte by byte rather than produced by the code under test.

// A list value with fewer than 254 entries: 0c, the count, the entries' bytes.
std::vector<uint8_t> ListBytes(std::initializer_list<std::vector<uint8_t>> entries);

// An options record: 81, then a list of exactly these entries, each a string or null (00).
std::vector<uint8_t> OptionsRecordBytes(const std::vector<std::optional<std::string>>& entries);

// An options record with the four required strings and ten absent optional entries.
std::vector<uint8_t> OptionsRecordBytes(std::string_view api_key, std::string_view app_id,
                                        std::string_view messaging_sender_id,
                                        std::string_view project_id);

// [text, "Error", null].
std::vector<uint8_t> ErrorEnvelopeBytes(std::string_view text);

// [null], the success without a value.
std::vector<uint8_t> SuccessBytes();

// Options with the four required fields set and every optional one absent.
CoreFirebaseOptions MakeOptions(std::string api_key, std::string app_id,
                                std::string messaging_sender_id, std::string project_id);

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_CHANNEL_BYTES_H_
