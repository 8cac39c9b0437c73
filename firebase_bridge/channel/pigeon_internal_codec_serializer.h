#ifndef FIREBASE_BRIDGE_CHANNEL_PIGEON_INTERNAL_CODEC_SERIALIZER_H_
#define FIREBASE_BRIDGE_CHANNEL_PIGEON_INTERNAL_CODEC_SERIALIZER_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "firebase_bridge/channel/borrowed_initialize_response.h"
#include "firebase_bridge/channel/core_firebase_options.h"
#include "firebase_bridge/channel/core_initialize_response.h"
#include "flutter/standard_codec_serializer.h"

namespace firebase_core_windows {

// The standard serializer plus the two records of the Firebase core channels: custom type
// byte 129 for CoreFirebaseOptions and 130 for CoreInitializeResponse, each followed by the
// record's list as a standard value. A BorrowedInitializeResponse is written as a 130 record
// too. A record body that breaks the record's rules makes the whole message undecodable.
class PigeonInternalCodecSerializer : public flutter::StandardCodecSerializer {
 public:
  static constexpr uint8_t kCoreFirebaseOptionsType = 129;
  static constexpr uint8_t kCoreInitializeResponseType = 130;

  // The process-wide instance, made on first use.
  static const PigeonInternalCodecSerializer& GetInstance();

  void WriteValue(const flutter::EncodableValue& value,
                  flutter::ByteStreamWriter* stream) const override;

 protected:
  flutter::EncodableValue ReadValueOfType(uint8_t type,
                                          flutter::ByteStreamReader* stream) const override;

 private:
  // A string value (standard type 7).
  static void WriteText(std::string_view text, flutter::ByteStreamWriter* stream);
  void WriteOptions(const CoreFirebaseOptions::Fields& options,
                    flutter::ByteStreamWriter* stream) const;
  void WriteResponse(std::string_view name, const CoreFirebaseOptions::Fields& options,
                     std::optional<bool> optional_flag, const flutter::EncodableMap& plugin_values,
                     flutter::ByteStreamWriter* stream) const;
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_PIGEON_INTERNAL_CODEC_SERIALIZER_H_
