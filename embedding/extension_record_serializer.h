#ifndef EMBEDDING_EXTENSION_RECORD_SERIALIZER_H_
#define EMBEDDING_EXTENSION_RECORD_SERIALIZER_H_

#include <cstdint>
#include <utility>
#include <vector>

#include "flutter/byte_stream_reader.h"
#include "flutter/byte_stream_writer.h"
#include "flutter/encodable_value.h"
#include "flutter/standard_codec_serializer.h"

namespace embedding {

// A value of a codec extension whose meaning the peer does not know: its type byte (128 to
// 255) and the one standard value that follows it, as extensions conventionally write their
// records.
struct ExtensionRecord {
  uint8_t type = 0;
  flutter::EncodableValue body;
};

// A map as the peer's tools hold it: its entries in the order they are written. The standard
// map orders and merges its keys by EncodableValue's order, which compares records by where
// they lie in memory and floats by value (0.0 equal to -0.0, NaN equal to everything), so it
// could neither keep every key of a message nor write one map the same way twice.
struct NotationMap {
  std::vector<std::pair<flutter::EncodableValue, flutter::EncodableValue>> entries;
};

// The standard serializer that reads every custom type byte as an ExtensionRecord and every
// map as a NotationMap, and writes both back as they were read, so that messages of any
// channel can be shown and written byte for byte without knowing its extension. A custom
// value whose body is not one value still makes the message undecodable.
class ExtensionRecordSerializer : public flutter::StandardCodecSerializer {
 public:
  static const ExtensionRecordSerializer& GetInstance();

  void WriteValue(const flutter::EncodableValue& value,
                  flutter::ByteStreamWriter* stream) const override;

 protected:
  flutter::EncodableValue ReadValueOfType(uint8_t type,
                                          flutter::ByteStreamReader* stream) const override;
};

}  // namespace embedding

#endif  // EMBEDDING_EXTENSION_RECORD_SERIALIZER_H_
