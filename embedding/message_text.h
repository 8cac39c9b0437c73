#ifndef EMBEDDING_MESSAGE_TEXT_H_
#define EMBEDDING_MESSAGE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "embedding/value_notation.h"

namespace embedding {

// A whole channel message as a script and the view write it:
//   -                      the empty message
//   hex:0c0100             the bytes themselves, in pairs of hex digits (any case)
//   anything else          one value in the notation (value_notation.h); a number is always
//                          a number
// Scripts written before `hex:` wrote bytes as bare hex digits. Such a text still means its
// bytes where it cannot mean a value: an even number of hex digits that is no number, for
// example 0c0100 or 00 (numbers have no leading zeros), but not 1234 or 1e10.

// The message as the view paints it and the transcript shows it: "-", the value in the
// notation when that reads back as exactly these bytes, else `hex:` and the bytes in
// lower-case hex (a message that does not decode, or one written other than the codec
// writes it).
std::string MessageText(const uint8_t* data, size_t size);

// True when the codec reads the message as one value (the empty message reads as none).
bool MessageDecodes(const uint8_t* data, size_t size);

// Reads the message that `text` writes; on failure `error` says where and what was expected.
bool ParseMessageText(std::string_view text, std::vector<uint8_t>* message, NotationError* error);

}  // namespace embedding

#endif  // EMBEDDING_MESSAGE_TEXT_H_
