#ifndef EMBEDDING_PEER_SCRIPT_H_
#define EMBEDDING_PEER_SCRIPT_H_

#include <cstdint>
#include <string>
#include <vector>

namespace embedding {

// One step of the scripted Dart side.
struct PeerStep {
  enum class Kind { kSend, kExpect, kWait, kQuit, kError };
  Kind kind = Kind::kError;
  int line = 0;                  // 1-based line of the script
  std::string channel;           // kSend
  std::vector<uint8_t> message;  // kSend: what is sent; kExpect: the reply it wants
  unsigned milliseconds = 0;     // kWait
  std::string error;             // kError: why the line cannot be read
};

// Reads a peer script (UTF-8, one step a line; blank lines and `#` comments skipped). A line
// that cannot be read becomes a kError step in its place, so it is reported in script order;
// so does an `expect` without a readable `send` before it, having no reply to check.
std::vector<PeerStep> ParsePeerScript(const std::string& text);

// The hex form of a transcript: lower case without separators, "-" for no bytes.
std::string TranscriptHex(const uint8_t* data, size_t size);

// The entry arguments as a JSON array of strings (UTF-8 kept as it is).
std::string JsonStringArray(const std::vector<std::string>& values);

}  // namespace embedding

#endif  // EMBEDDING_PEER_SCRIPT_H_
