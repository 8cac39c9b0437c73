/*
 * Turns the text of a script into steps, and writes bytes as hex and strings as JSON.
 * ParsePeerScript cuts the text into lines, SplitWords finds the words of each, and ParseLine
 * picks the step by the first word, with ReadMessage for the operand of a send or expect. A line
 * that fails yields a kError step and reading goes on. Whether an expect has a send to check
 * depends on earlier lines, so ParsePeerScript decides that itself.
 */
#include "embedding/peer_script.h"

#include <cstdio>
#include <string_view>

#include "embedding/message_text.h"
#include "embedding/value_notation.h"

namespace embedding {

namespace {

// A word of a line and where it starts.
struct Word {
  // A view into the script's text, valid only while that text lives; PeerStep therefore gets its
  // own copies.
  std::string_view text;
  size_t offset = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<Word> SplitWords(std::string_view line) {
  std::vector<Word> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    const size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    // Blanks at the end of a line leave start equal to pos. Skipping that case keeps every word
    // non-empty, which ParsePeerScript needs to read words[0].text[0].
    if (pos > start) words.push_back({line.substr(start, pos - start), start});
  }
  return words;
}

// Everything from `offset` to the end of the line, without the blanks around it.
Word RestOfLine(std::string_view line, size_t offset) {
  while (offset < line.size() && IsBlank(line[offset])) ++offset;
  size_t end = line.size();
  while (end > offset && IsBlank(line[end - 1])) --end;
  return {line.substr(offset, end - offset), offset};
}

// Columns count characters from 1; a UTF-8 continuation byte is no character of its own.
size_t ColumnOf(std::string_view line, size_t offset) {
  size_t column = 1;
  for (size_t i = 0; i < offset && i < line.size(); ++i) {
    // In "x é z" the z is at byte 5, but the second byte of é is not counted, so its column is 5
    // and not 6.
    if ((static_cast<unsigned char>(line[i]) & 0xc0) != 0x80) ++column;
  }
  return column;
}

std::string FoundAt(std::string_view line, size_t offset) {
  if (offset >= line.size()) return "the end of the line";
  // Takes the continuation bytes along, so a character of several bytes is quoted whole.
  size_t end = offset + 1;
  while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xc0) == 0x80) ++end;
  return "'" + VisibleText(line.substr(offset, end - offset)) + "'";
}

// Reads the message operand of a step into `step`, or says in `step.error` what was expected
// at which column of the line.
bool ReadMessage(std::string_view line, Word operand, PeerStep* step) {
  NotationError error;
  if (ParseMessageText(operand.text, &step->message, &error)) return true;
  // The parser counts from the start of the operand, the message from the start of the line: in
  // "send x zz" the operand is at 7 and the error at 0, which gives column 8.
  const size_t offset = operand.offset + error.offset;
  step->error = "expected " + error.expected + " at column " +
                std::to_string(ColumnOf(line, offset)) + ", found " + FoundAt(line, offset);
  return false;
}

bool ParseMilliseconds(std::string_view text, unsigned* milliseconds) {
  // Nine digits are at most 999999999, which fits a 32-bit unsigned, so the sum below cannot
  // overflow. Leading zeros use up digits too.
  if (text.empty() || text.size() > 9) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  *milliseconds = value;
  return true;
}

PeerStep ParseLine(std::string_view line, const std::vector<Word>& words) {
  // Starts as kError; a branch sets another kind only after the whole line has been read.
  PeerStep step;
  const std::string_view verb = words[0].text;
  if (verb == "send") {
    // Taken from the line and not from the words, because a message may contain blanks, as in [1,
    // "a b"].
    const Word operand =
        words.size() >= 3 ? RestOfLine(line, words[2].offset) : Word{std::string_view(), 0};
    if (operand.text.empty()) {
      step.error = "send needs a channel and a message";
    } else if (ReadMessage(line, operand, &step)) {
      step.kind = PeerStep::Kind::kSend;
      step.channel = std::string(words[1].text);
    }
  } else if (verb == "expect") {
    if (words.size() < 2) {
      step.error = "expect needs a message";
    } else if (ReadMessage(line, RestOfLine(line, words[1].offset), &step)) {
      step.kind = PeerStep::Kind::kExpect;
    }
  } else if (verb == "wait") {
    if (words.size() != 2 || !ParseMilliseconds(words[1].text, &step.milliseconds)) {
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
    step.error = "unknown step: " + VisibleText(verb);
  }
  return step;
}

}  // namespace

std::vector<PeerStep> ParsePeerScript(const std::string& text) {
  std::vector<PeerStep> steps;
  int line_number = 0;
  // The send whose reply an `expect` checks: none yet, or the line of the last one, which
  // may have been unreadable.
  int last_send_line = 0;
  bool last_send_read = false;
  // Editors on Windows often start UTF-8 text with a byte-order mark; it is not part of the
  // first line.
  constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  // rfind from position 0 can match only at the start of the text. sizeof includes the closing
  // NUL, hence the 1 less: three bytes are skipped.
  size_t pos = text.rfind(kByteOrderMark, 0) == 0 ? sizeof(kByteOrderMark) - 1 : 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    // After a last line without a line end this is one past the size, which ends the loop.
    pos = end + 1;
    // Counted before blank lines and comments are skipped, so the numbers match the script as an
    // editor shows it.
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<Word> words = SplitWords(line);
    if (words.empty() || words[0].text[0] == '#') continue;
    PeerStep step = ParseLine(line, words);
    step.line = line_number;
    // Tests the word and not the kind, so an unreadable send also replaces the one before it.
    // Otherwise an expect after it would be checked against the reply to an older send.
    if (words[0].text == "send") {
      last_send_line = line_number;
      last_send_read = step.kind == PeerStep::Kind::kSend;
    } else if (step.kind == PeerStep::Kind::kExpect && !last_send_read) {
      // An expect that was unreadable anyway is already kError and keeps its own reason. A good
      // expect leaves last_send_read as it is, so several can check one reply.
      step.kind = PeerStep::Kind::kError;
      step.error = last_send_line == 0 ? "expect has no reply to check: no send before it"
                                       : "expect has no reply to check: the send on line " +
                                             std::to_string(last_send_line) + " could not be read";
    }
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
    // High half first: the byte 0x0c becomes "0c".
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
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and fall into the
    // control character branch.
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
