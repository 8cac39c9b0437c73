#ifndef EMBEDDING_VALUE_NOTATION_H_
#define EMBEDDING_VALUE_NOTATION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flutter/encodable_value.h"

namespace embedding {

// The readable notation of standard-codec values that the peer's view paints and its scripts
// are written in. Every value reads back as the same alternative with the same contents:
//   null true false                       the three constants
//   7  -12  3000000000  7L                int32 when it fits, else int64; L makes it int64
//   1.0  -2.5e-3  NaN  -NaN  Infinity     64-bit floats: always a '.', an exponent or a name
//   "text \"quoted\"\n"                   UTF-8 strings with JSON escapes
//   u8[0a ff]  i32[1, -2]  i64[..]  f32[..]  f64[..]   typed lists
//   [a, b]  {key: value, ...}             lists, and maps with any value as key
//   #129["key", ...]                      an extension record: three-digit type byte, value
// Spaces and tabs may stand between the parts. Numbers have no leading zeros. Maps are held
// as NotationMaps: read, their entries are put in the one order of map keys (the host's
// order of EncodableValues, made total), and a key may appear once, keys being the same
// only when their bytes are.

// Where reading stopped and what would have been read there.
struct NotationError {
  size_t offset = 0;     // bytes from the start of the text
  std::string expected;  // for example "',' or ']'"
};

// Writes `value` in the notation, maps in the order their entries are held, and characters
// that cannot be seen or told from others (see VisibleText) as \u escapes. False when the
// notation cannot show it: a string that is not UTF-8, a standard EncodableMap, or a custom
// value other than an ExtensionRecord or a NotationMap.
bool PrintValue(const flutter::EncodableValue& value, std::string* text);

// Reads the one value that `text` holds (spaces and tabs around it allowed); `#` values
// become ExtensionRecords and maps NotationMaps. Nesting is bounded as the codec bounds it when
// reading.
bool ParseValue(std::string_view text, flutter::EncodableValue* value, NotationError* error);

// `text` as error messages show it: the characters PrintValue escapes (controls, format
// characters, separators and spaces other than ' ', unassigned and default-ignorable code
// points, the marks of the combining blocks) as \uXXXX escapes, bytes that are not UTF-8 as
// \xHH, everything else as it stands.
std::string VisibleText(std::string_view text);

// The bytes that `text` writes as pairs of hex digits (any case, nothing between them); false
// for any other text, the empty one included, saying in `error` (where given) where and what
// was expected.
bool ParseHex(std::string_view text, std::vector<uint8_t>* bytes, NotationError* error = nullptr);

}  // namespace embedding

#endif  // EMBEDDING_VALUE_NOTATION_H_
