#ifndef FIREBASE_BRIDGE_CHANNEL_CHANNEL_BYTES_H_
#define FIREBASE_BRIDGE_CHANNEL_CHANNEL_BYTES_H_

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firebase_bridge/channel/core_firebase_options.h"
#include "firebase_bridge/channel/firebase_app_host_api.h"
#include "firebase_bridge/channel/firebase_core_host_api.h"

namespace firebase_core_windows {

// Byte builders for tests of the Firebase core channels, so that expected messages are
// written out byte by byte rather than produced by the code under test.

// The six Firebase core channels in the order they are installed. Fuzz inputs pick a channel
// by index into this list, so the saved corpora depend on its order.
inline constexpr std::array<const char*, 6> kFirebaseCoreChannels = {
    FirebaseCoreHostApi::kInitializeAppChannel,
    FirebaseCoreHostApi::kInitializeCoreChannel,
    FirebaseCoreHostApi::kOptionsFromResourceChannel,
    FirebaseAppHostApi::kSetAutomaticDataCollectionEnabledChannel,
    FirebaseAppHostApi::kSetAutomaticResourceManagementEnabledChannel,
    FirebaseAppHostApi::kDeleteChannel,
};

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
