#ifndef EMBEDDING_MESSAGE_TEXT_H_
#define EMBEDDING_MESSAGE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace embedding {

// A readable form of a channel message for the view: the decoded standard-codec value, with
// records of codec extensions shown as "#<type byte>" and their decoded body, or the hex
// bytes of a message that does not decode.
std::string MessageText(const uint8_t* data, size_t size);

}  // namespace embedding

#endif  // EMBEDDING_MESSAGE_TEXT_H_
