#ifndef EMBEDDING_MESSAGE_TEXT_H_
#define EMBEDDING_MESSAGE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace embedding {

// A readable form of a channel message for the view: the decoded standard-codec value, or
// its hex bytes when it does not decode (records of a codec extension, for instance).
std::string MessageText(const uint8_t* data, size_t size);

}  // namespace embedding

#endif  // EMBEDDING_MESSAGE_TEXT_H_
