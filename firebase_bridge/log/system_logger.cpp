#include "firebase_bridge/log/system_logger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "firebase_bridge/log/debugger_output.h"

namespace firebase {
namespace {

// 510 characters of text and the terminator.
constexpr size_t kLineBufferSize = 511;
// The longest prefix: "VERBOSE: " and "WARNING: ".
constexpr size_t kLongestPrefix = 9;

// Writes the escaped form of one character that could end or disturb a line (a C0 control
// character, DEL, a C1 control character or a Unicode line or paragraph separator) that
// starts `text`, and returns how many bytes of `text` it stands for; 0 for anything else.
size_t EscapeControl(const char* text, char (&escaped)[8]) {
  const auto byte = [text](size_t i) { return static_cast<unsigned char>(text[i]); };
  switch (byte(0)) {
    case '\n':
      std::snprintf(escaped, sizeof(escaped), "\\n");
      return 1;
    case '\r':
      std::snprintf(escaped, sizeof(escaped), "\\r");
      return 1;
    case '\t':
      std::snprintf(escaped, sizeof(escaped), "\\t");
      return 1;
    default:
      break;
  }
  if (byte(0) < 0x20 || byte(0) == 0x7F) {
    std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte(0));
    return 1;
  }
  // U+0080 to U+009F, NEL among them, in UTF-8.
  if (byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) {
    std::snprintf(escaped, sizeof(escaped), "\\u%04X", byte(1));
    return 2;
  }
  // U+2028 and U+2029 in UTF-8.
  if (byte(0) == 0xE2 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9)) {
    std::snprintf(escaped, sizeof(escaped), "\\u%04X", 0x2000 + (byte(2) - 0x80));
    return 3;
  }
  return 0;
}

// Copies `text` to `out` with every character that could end or disturb the line shown
// escaped, so that outside text inside a line (a name, a path, a parser's message) can
// neither break it nor forge another. Everything else, UTF-8 text included, stays as it is.
// At most kLineBufferSize - 1 bytes are written and then a terminator; the copy stops before
// an escape that would not fit whole. Returns the number of bytes before the terminator.
size_t EscapeText(const char* text, char* out) {
  size_t length = 0;
  while (*text != '\0') {
    // Most of a line is printable ASCII or UTF-8 that no escape starts with (every byte but
    // the controls, DEL and the lead bytes 0xC2 and 0xE2), copied as it is.
    const auto byte = static_cast<unsigned char>(*text);
    if (byte >= 0x20 && byte != 0x7F && byte != 0xC2 && byte != 0xE2) {
      if (length + 1 >= kLineBufferSize) break;
      out[length++] = *text++;
      continue;
    }
    char escaped[8];
    const size_t consumed = EscapeControl(text, escaped);
    if (consumed == 0) {
      if (length + 1 >= kLineBufferSize) break;
      out[length++] = *text++;
      continue;
    }
    const size_t size = std::strlen(escaped);
    if (length + size >= kLineBufferSize) break;
    std::memcpy(out + length, escaped, size);
    length += size;
    text += consumed;
  }
  out[length] = '\0';
  return length;
}

}  // namespace

SystemLogger& SystemLogger::Instance() {
  // Never destroyed: heartbeat workers may still log while the process exits.
  static SystemLogger* instance = new SystemLogger();
  return *instance;
}

const char* SystemLogger::Prefix(LogLevel level) {
  switch (level) {
    case kLogLevelVerbose:
      return "VERBOSE: ";
    case kLogLevelDebug:
      return "DEBUG: ";
    case kLogLevelInfo:
      return "INFO: ";
    case kLogLevelWarning:
      return "WARNING: ";
    case kLogLevelError:
      return "ERROR: ";
    case kLogLevelAssert:
      return "ASSERT: ";
  }
  return "";
}

void SystemLogger::Log(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(level, format, args);
  va_end(args);
}

void SystemLogger::LogV(LogLevel level, const char* format, va_list args) {
  if (level < kLogThreshold) return;
  char text[kLineBufferSize];
  // vsnprintf cuts longer text and always terminates it.
  if (std::vsnprintf(text, sizeof(text), format, args) < 0) text[0] = '\0';
  // The whole line in one buffer: the prefix, the text, and room for the line end and the
  // terminator. The formats themselves hold no line breaks, so escaping the whole text
  // touches only the text passed in.
  char line[kLongestPrefix + kLineBufferSize + 1];
  const char* prefix = Prefix(level);
  const size_t prefix_size = std::strlen(prefix);
  std::copy_n(prefix, prefix_size, line);
  const size_t size = prefix_size + EscapeText(text, line + prefix_size);
  Write(level, line, size);
}

void SystemLogger::SetOutputForTesting(std::FILE* stream) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  output_ = stream;
}

void SystemLogger::Write(LogLevel level, char* line, size_t size) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  std::FILE* out = output_ != nullptr ? output_ : stdout;
  // The line and its end in one call: a stream takes its own lock for each call, so another
  // writer of the same stream (the peer's transcript, a plugin) lands before or after the
  // line, never inside it.
  line[size] = '\n';
  std::fwrite(line, 1, size + 1, out);
  std::fflush(out);
  line[size] = '\0';
  WriteToDebuggerOutput(line);
  if (level == kLogLevelAssert) std::abort();
}

}  // namespace firebase
