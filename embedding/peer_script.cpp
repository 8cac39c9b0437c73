#include "embedding/peer_script.h"

#include <cstdio>

namespace embedding {

namespace {

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    const size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
    if (pos > start) words.push_back(line.substr(start, pos - start));
  }
  return words;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHex(const std::string& text, std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (text == "-") return true;
  if (text.size() % 2 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return true;
}

bool ParseMilliseconds(const std::string& text, unsigned* milliseconds) {
  if (text.empty() || text.size() > 9) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  *milliseconds = value;
  return true;
}

PeerStep ParseLine(const std::vector<std::string>& words) {
  PeerStep step;
  const std::string& verb = words[0];
  if (verb == "send") {
    if (words.size() != 3) {
      step.error = "send needs a channel and hex bytes";
    } else if (!ParseHex(words[2], &step.message)) {
      step.error = "not hex bytes: " + words[2];
    } else {
      step.kind = PeerStep::Kind::kSend;
      step.channel = words[1];
    }
  } else if (verb == "wait") {
    if (words.size() != 2 || !ParseMilliseconds(words[1], &step.milliseconds)) {
      step.error = "wait needs a number of milliseconds";
    } else {
      step.kind = PeerStep::Kind::kWait;
    }
  } else if (verb == "quit") {
    if (words.size() != 1) {
      step.error = "quit takes nothing";
    } else {
      step.kind = PeerStep::Kind::kQuit;
    }
  } else {
    step.error = "unknown step: " + verb;
  }
  return step;
}

}  // namespace

std::vector<PeerStep> ParsePeerScript(const std::string& text) {
  std::vector<PeerStep> steps;
  int line_number = 0;
  // Editors on Windows often start UTF-8 text with a byte-order mark; it is not part of the
  // first line.
  constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  size_t pos = text.rfind(kByteOrderMark, 0) == 0 ? sizeof(kByteOrderMark) - 1 : 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') continue;
    PeerStep step = ParseLine(words);
    step.line = line_number;
    steps.push_back(std::move(step));
  }
  return steps;
}

std::string TranscriptHex(const uint8_t* data, size_t size) {
  if (size == 0) return "-";
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    hex.push_back(kDigits[data[i] >> 4]);
    hex.push_back(kDigits[data[i] & 0x0f]);
  }
  return hex;
}

std::string JsonStringArray(const std::vector<std::string>& values) {
  std::string json = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) json += ",";
    json += '"';
    for (unsigned char c : values[i]) {
      if (c == '"' || c == '\\') {
        json += '\\';
        json += static_cast<char>(c);
      } else if (c < 0x20 || c == 0x7f) {
        char escaped[8];
        std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
        json += escaped;
      } else {
        json += static_cast<char>(c);
      }
    }
    json += '"';
  }
  return json + "]";
}

}  // namespace embedding
