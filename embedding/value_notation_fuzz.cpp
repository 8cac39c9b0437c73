// Reads arbitrary text as the notation, as a message and as a peer script, and holds the
// notation to its promises:
// - any text is read or refused, never a crash or a hang; a refusal says where (an offset in
//   the text, on a character's first byte) and what was expected, and a refused script line
//   names its line and, for a message, its column;
// - a value read prints; the printed text reads back as the same bytes and prints again as the
//   same text;
// - printed text is UTF-8 and holds no character that cannot be seen or told from others as
//   it stands, and a string prints every other character as it stands: which ones, the
//   oracle decides from the Unicode Character Database's properties (general category,
//   Default_Ignorable_Code_Point, block) by the rule the notation documents, on its own.
// A broken promise prints what broke and aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "embedding/extension_record_serializer.h"
#include "embedding/message_text.h"
#include "embedding/peer_script.h"
#include "embedding/unicode_properties.h"
#include "embedding/value_notation.h"
#include "flutter/standard_message_codec.h"

namespace {

using embedding::NotationError;

void Require(bool holds, const char* promise, std::string_view text) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\ntext: %s\n", promise, embedding::VisibleText(text).c_str());
  std::abort();
}

std::vector<uint8_t> Encode(const flutter::EncodableValue& value) {
  static const flutter::StandardMessageCodec& codec = flutter::StandardMessageCodec::GetInstance(
      &embedding::ExtensionRecordSerializer::GetInstance());
  return *codec.EncodeMessage(value);
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// The characters the notation never prints as they stand, by its documented rule applied
// to the database's properties here rather than taken from the printer's table, so that the
// two are checked against each other.
bool IsUnprintable(char32_t code) {
  // The runs start at U+0000, so the run before the first that starts past `code` holds it.
  const embedding::UnicodeRun* const run = std::prev(
      std::upper_bound(std::begin(embedding::kUnicodeRuns), std::end(embedding::kUnicodeRuns), code,
                       [](char32_t wanted, const embedding::UnicodeRun& candidate) {
                         return wanted < candidate.first;
                       }));
  const std::string_view category = run->general_category;
  const std::string_view block = run->block;
  const bool control_format_separator_or_unassigned = category == "Cc" || category == "Cf" ||
                                                      category == "Zl" || category == "Zp" ||
                                                      category == "Cn";
  const bool space_but_the_plain_one = category == "Zs" && code != U' ';
  const bool combining_block_mark =
      (category == "Mn" || category == "Me") && block.rfind("Combining", 0) == 0;
  return control_format_separator_or_unassigned || space_but_the_plain_one ||
         run->default_ignorable || combining_block_mark;
}

// The length of the well-formed UTF-8 sequence at `at` (no overlong forms, surrogates or
// codes past U+10FFFF) and the character it encodes; 0 for a byte that begins none.
size_t DecodeUtf8(std::string_view text, size_t at, char32_t* code) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const size_t length = lead < 0x80   ? 1
                        : lead < 0xc2 ? 0
                        : lead < 0xe0 ? 2
                        : lead < 0xf0 ? 3
                        : lead < 0xf5 ? 4
                                      : 0;
  if (length == 0 || at + length > text.size()) return 0;
  *code = length == 1 ? lead : lead & (0x7f >> length);
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuationByte(text[at + i])) return 0;
    *code = (*code << 6) | (byte(at + i) & 0x3f);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (*code < kSmallest[length] || *code > 0x10ffff || (*code >= 0xd800 && *code <= 0xdfff)) {
    return 0;
  }
  return length;
}

// True when `text` is UTF-8 and holds no unprintable character.
bool IsPrintedCleanly(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const size_t length = DecodeUtf8(text, at, &code);
    if (length == 0 || IsUnprintable(code)) return false;
    at += length;
  }
  return true;
}

// `value` (UTF-8) as the notation documents a string: JSON's short escapes for '"', '\\' and
// the controls that have one, \uXXXX (lower-case, a surrogate pair past U+FFFF) for every
// other unprintable character, the rest as it stands.
std::string DocumentedString(std::string_view value) {
  std::string text = "\"";
  for (size_t at = 0; at < value.size();) {
    char32_t code = 0;
    const size_t length = DecodeUtf8(value, at, &code);
    if (length == 0) return {};  // not UTF-8: no string the notation read
    const std::string_view shorts = "\"\\\b\f\n\r\t";
    const size_t short_escape = code < 0x80 ? shorts.find(static_cast<char>(code)) : shorts.npos;
    char escaped[16];
    if (short_escape != shorts.npos) {
      text += '\\';
      text += "\"\\bfnrt"[short_escape];
    } else if (!IsUnprintable(code)) {
      text.append(value, at, length);
    } else if (code < 0x10000) {
      std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(code));
      text += escaped;
    } else {
      const unsigned offset = static_cast<unsigned>(code - 0x10000);
      std::snprintf(escaped, sizeof(escaped), "\\u%04x\\u%04x", 0xd800 + (offset >> 10),
                    0xdc00 + (offset & 0x3ff));
      text += escaped;
    }
    at += length;
  }
  return text + '"';
}

// True when `offset` is the end of `text` or where a character begins: no well-formed UTF-8
// sequence starts before it and ends after it (a byte that is not UTF-8 stands alone).
bool IsCharacterStart(std::string_view text, size_t offset) {
  size_t at = 0;
  while (at < offset) {
    char32_t code = 0;
    const size_t length = DecodeUtf8(text, at, &code);
    at += length == 0 ? 1 : length;
  }
  return at == offset;
}

void CheckRefusal(std::string_view text, const NotationError& error) {
  Require(error.offset <= text.size(), "a refusal points into the text", text);
  Require(IsCharacterStart(text, error.offset), "a refusal points where a character begins", text);
  Require(!error.expected.empty(), "a refusal says what was expected", text);
}

void CheckValue(std::string_view text) {
  flutter::EncodableValue value;
  NotationError error;
  if (!embedding::ParseValue(text, &value, &error)) {
    CheckRefusal(text, error);
    return;
  }
  std::string printed;
  Require(embedding::PrintValue(value, &printed), "a value read prints", text);
  Require(IsPrintedCleanly(printed), "printed text is UTF-8 without unprintable characters",
          printed);
  if (const auto* string = std::get_if<std::string>(&value)) {
    Require(printed == DocumentedString(*string),
            "a string escapes its unprintable characters and nothing else", printed);
  }
  flutter::EncodableValue reread;
  Require(embedding::ParseValue(printed, &reread, &error), "printed text reads back", printed);
  Require(Encode(reread) == Encode(value), "printed text reads back as the same bytes", printed);
  std::string reprinted;
  Require(embedding::PrintValue(reread, &reprinted) && reprinted == printed,
          "printing is a fixed point", printed);
}

void CheckMessage(std::string_view text) {
  std::vector<uint8_t> message;
  NotationError error;
  if (!embedding::ParseMessageText(text, &message, &error)) {
    CheckRefusal(text, error);
    return;
  }
  // What the view and the transcript show of a message pastes back as the same bytes.
  const std::string shown = embedding::MessageText(message.data(), message.size());
  Require(IsPrintedCleanly(shown), "a shown message is UTF-8 without unprintable characters",
          shown);
  std::vector<uint8_t> reread;
  Require(embedding::ParseMessageText(shown, &reread, &error) && reread == message,
          "a shown message reads back as the same bytes", shown);
}

void CheckScript(const std::string& text) {
  size_t lines = 1;
  for (const char c : text) lines += c == '\n';
  for (const embedding::PeerStep& step : embedding::ParsePeerScript(text)) {
    Require(step.line >= 1 && static_cast<size_t>(step.line) <= lines,
            "a step names a line of the script", text);
    if (step.kind != embedding::PeerStep::Kind::kError) continue;
    Require(!step.error.empty(), "a refused line says why", text);
    if (step.error.rfind("expected ", 0) == 0) {
      Require(step.error.find(" at column ") != std::string::npos,
              "a refused message names its column", text);
    }
    Require(IsPrintedCleanly(step.error), "an error is UTF-8 without unprintable characters",
            step.error);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckValue(text);
  CheckMessage(text);
  CheckScript(text);
  return 0;
}
