#ifndef FLUTTER_DECODE_FAILURE_H_
#define FLUTTER_DECODE_FAILURE_H_

#include <cstddef>
#include <cstdint>

namespace flutter {

// Why a message could not be decoded. Channels only tell decodable from undecodable; the
// reason is there for tests, fuzzers and whoever looks at a failed decode in a debugger.
enum class DecodeFailure : uint8_t {
  kNone,
  // A fixed-size part (type byte, size, number, padding) runs past the end.
  kTruncated,
  // A type byte that neither the standard format nor an extension knows.
  kUnknownType,
  // Lists, maps and custom values nested deeper than the reader allows.
  kTooDeep,
  // A size that asks for more bytes or entries than the rest of the message can hold.
  kSizePastEnd,
  // Bytes left over after the message's one value.
  kTrailingBytes,
  // A custom value whose body its extension refuses.
  kRejectedByExtension,
};

// The first failure of a decode and the byte offset in the message where it was found: the
// type byte of an unknown or too deeply nested value, the start of a body a size points past,
// the first trailing byte, or where a read ran out.
struct DecodeError {
  DecodeFailure reason = DecodeFailure::kNone;
  size_t position = 0;
};

}  // namespace flutter

#endif  // FLUTTER_DECODE_FAILURE_H_
