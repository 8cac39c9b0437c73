#include "embedding/value_notation.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "embedding/escaped_characters.h"
#include "embedding/extension_record_serializer.h"
#include "flutter/standard_codec_serializer.h"
#include "flutter/standard_message_codec.h"

namespace embedding {

namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// ---- Printing ----

// The shortest text that reads back as the same number; a name for the values without
// digits. A float without a '.' or an exponent would read back as an integer, so it gets
// ".0".
template <typename T>
void AppendFloat(T number, std::string* text) {
  if (std::isnan(number)) {
    // The sign of the usual NaN is kept; other NaN payloads are not, and the message text
    // falls back to hex for them.
    *text += std::signbit(number) ? "-NaN" : "NaN";
    return;
  }
  if (std::isinf(number)) {
    *text += number < 0 ? "-Infinity" : "Infinity";
    return;
  }
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
  char digits[64];
  // This overload picks fixed or scientific notation, whichever is shorter, and writes no
  // terminating NUL, so the length comes from result.ptr.
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), number);
  const std::string_view written(digits, static_cast<size_t>(result.ptr - digits));
  *text += written;
  // 7.0 is written as "7" and becomes "7.0", while 1e+30 already has its exponent and stays.
  if (written.find_first_of(".e") == std::string_view::npos) *text += ".0";
}

// Entries of an i64 list get no L, because the list's name already fixes their type. Floats are
// printed at their own width, so 0.1f comes out as 0.1 and not as the longer digits of the nearest
// double.
template <typename T>
void AppendNumberList(const char* name, const std::vector<T>& numbers, std::string* text) {
  *text += name;
  *text += '[';
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) *text += ", ";
    if constexpr (std::is_floating_point_v<T>) {
      AppendFloat(numbers[i], text);
    } else {
      *text += std::to_string(numbers[i]);
    }
  }
  *text += ']';
}

void AppendBytes(const std::vector<uint8_t>& bytes, std::string* text) {
  static const char kDigits[] = "0123456789abcdef";
  *text += "u8[";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) *text += ' ';
    *text += kDigits[bytes[i] >> 4];
    *text += kDigits[bytes[i] & 0x0f];
  }
  *text += ']';
}

// The length of the well-formed UTF-8 sequence at `at` and the character it encodes, or 0:
// no overlong forms, no surrogates, nothing past U+10FFFF.
size_t DecodeUtf8(std::string_view text, size_t at, char32_t* code) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // `at` must lie inside the text, since the lead byte is read before any length check. When the
  // result is 0, *code is left as it was.
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  size_t length = 0;
  // Bounds of the second byte. Four lead bytes narrow them below, and that is how overlong forms,
  // surrogates and codes past U+10FFFF are refused.
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  // 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII characters.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    // A second byte below 0xa0 would encode something under U+0800, which fits two bytes.
    if (lead == 0xe0) low = 0xa0;
    // From 0xa0 on, the second byte would lead into the surrogates, U+D800 to U+DFFF.
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    // A second byte below 0x90 would encode something under U+10000, which fits three bytes.
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  // The mask keeps the payload bits of the lead byte, four of them for length 3. For e2 82 ac the
  // lead gives 0x2, the next byte makes it 0x82 and the last one 0x20ac, the euro sign.
  char32_t decoded = lead & (0x7f >> length);
  for (size_t i = 1; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
    decoded = (decoded << 6) | (byte(at + i) & 0x3f);
  }
  *code = decoded;
  return length;
}

// Characters that a reader cannot see or cannot tell from others, so that two texts that
// differ never look alike. The build takes them from the Unicode Character Database
// (cmake/unicode_tables.py): controls, format characters, separators and spaces other than
// ' ', unassigned code points, default-ignorable ones, and the marks of the combining blocks.
bool IsInvisible(char32_t code) {
  // Printable ASCII, most of what is written, needs no search.
  if (code >= 0x20 && code < 0x7f) return false;
  // The first range past `code`: the one before it is the only one that may hold it.
  const CodeRange* const after = std::upper_bound(
      std::begin(kEscapedCharacters), std::end(kEscapedCharacters), code,
      [](char32_t wanted, const CodeRange& candidate) { return wanted < candidate.first; });
  return after != std::begin(kEscapedCharacters) && code <= std::prev(after)->last;
}

// The \uXXXX escape of a character; two of them, a surrogate pair, past U+FFFF.
void AppendUnicodeEscape(char32_t code, std::string* text) {
  // A surrogate pair takes twelve characters and the NUL.
  char escaped[16];
  if (code < 0x10000) {
    std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(code));
  } else {
    const unsigned offset = static_cast<unsigned>(code - 0x10000);
    std::snprintf(escaped, sizeof(escaped), "\\u%04x\\u%04x", 0xd800 + (offset >> 10),
                  0xdc00 + (offset & 0x3ff));
  }
  *text += escaped;
}

// JSON's two-character escapes: the letter after the backslash, and what it stands for.
constexpr std::string_view kEscapeLetters = "\"\\/bfnrt";
// Paired with kEscapeLetters by index: 'n' and the newline both stand at 5. AppendString looks up
// here and writes from the other string, the parser does the reverse, so an entry must be added to
// both at the same place.
constexpr std::string_view kEscapedCharacters = "\"\\/\b\f\n\r\t";

bool AppendString(const std::string& value, std::string* text) {
  *text += '"';
  for (size_t i = 0; i < value.size();) {
    // A '/' needs no escape.
    const size_t escape =
        value[i] == '/' ? std::string_view::npos : kEscapedCharacters.find(value[i]);
    if (escape != std::string_view::npos) {
      *text += '\\';
      *text += kEscapeLetters[escape];
      ++i;
      continue;
    }
    char32_t code = 0;
    const size_t length = DecodeUtf8(value, i, &code);
    if (length == 0) return false;
    if (IsInvisible(code)) {
      AppendUnicodeEscape(code, text);
    } else {
      text->append(value, i, length);
    }
    i += length;
  }
  *text += '"';
  return true;
}

// Each branch that succeeds appends at least one character, which the record branch relies on. An
// int64 gets its L whatever its size, since a bare 7 would read back as an int32.
bool AppendValue(const EncodableValue& value, std::string* text) {
  if (value.IsNull()) {
    *text += "null";
  } else if (const bool* flag = std::get_if<bool>(&value)) {
    *text += *flag ? "true" : "false";
  } else if (const int32_t* int32 = std::get_if<int32_t>(&value)) {
    *text += std::to_string(*int32);
  } else if (const int64_t* int64 = std::get_if<int64_t>(&value)) {
    *text += std::to_string(*int64) + "L";
  } else if (const double* number = std::get_if<double>(&value)) {
    AppendFloat(*number, text);
  } else if (const std::string* string = std::get_if<std::string>(&value)) {
    return AppendString(*string, text);
  } else if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value)) {
    AppendBytes(*bytes, text);
  } else if (const auto* int32s = std::get_if<std::vector<int32_t>>(&value)) {
    AppendNumberList("i32", *int32s, text);
  } else if (const auto* int64s = std::get_if<std::vector<int64_t>>(&value)) {
    AppendNumberList("i64", *int64s, text);
  } else if (const auto* float32s = std::get_if<std::vector<float>>(&value)) {
    AppendNumberList("f32", *float32s, text);
  } else if (const auto* float64s = std::get_if<std::vector<double>>(&value)) {
    AppendNumberList("f64", *float64s, text);
  } else if (const EncodableList* list = std::get_if<EncodableList>(&value)) {
    *text += '[';
    for (size_t i = 0; i < list->size(); ++i) {
      if (i > 0) *text += ", ";
      if (!AppendValue((*list)[i], text)) return false;
    }
    *text += ']';
  } else if (const auto* custom = std::get_if<flutter::CustomEncodableValue>(&value)) {
    // The pointer form of any_cast gives null for another type instead of throwing, so the two
    // known custom types can be tried in turn.
    if (const auto* map = std::any_cast<NotationMap>(&custom->value())) {
      *text += '{';
      for (size_t i = 0; i < map->entries.size(); ++i) {
        if (i > 0) *text += ", ";
        if (!AppendValue(map->entries[i].first, text)) return false;
        *text += ": ";
        if (!AppendValue(map->entries[i].second, text)) return false;
      }
      *text += '}';
      return true;
    }
    const auto* record = std::any_cast<ExtensionRecord>(&custom->value());
    if (record == nullptr) return false;
    *text += "#" + std::to_string(record->type);
    // A body that starts with a digit, a sign or a name is set apart from the type byte.
    const size_t body = text->size();
    if (!AppendValue(record->body, text)) return false;
    const char first = (*text)[body];
    // Type 129 with the body 7 becomes "#129 7". The parser takes exactly three digits as the type
    // and would read "#1297" the same way, so the space only helps the human reader.
    if (first != '[' && first != '{' && first != '"') text->insert(body, " ");
  } else {
    return false;
  }
  return true;
}

// ---- The order of map keys ----

template <typename T>
int CompareValues(const T& a, const T& b) {
  // Needs nothing but operator<, so it serves numbers, sizes, byte vectors and whole
  // EncodableValues alike.
  return a < b ? -1 : (b < a ? 1 : 0);
}

// IEEE 754 total order: by value, -0.0 before 0.0, NaNs at the ends by their sign and then
// by their payload; equal only for the same bits.
template <typename Float>
int CompareFloats(Float a, Float b) {
  using Bits = std::conditional_t<sizeof(Float) == 8, int64_t, int32_t>;
  // Maps a float to an integer that sorts the same way. -0.0 has only its sign bit set, and
  // flipping the other bits gives -1, just below the 0 of 0.0. Larger negative magnitudes give
  // smaller integers: as 32-bit floats, -2.0 becomes 0xbfffffff and -1.0 becomes 0xc07fffff.
  const auto ordered = [](Float number) {
    Bits bits;
    std::memcpy(&bits, &number, sizeof(bits));
    // Negative numbers order backwards in their magnitude bits.
    return bits < 0 ? bits ^ std::numeric_limits<Bits>::max() : bits;
  };
  return CompareValues(ordered(a), ordered(b));
}

// Lexicographic: the first differing entry decides, and only then the length. So [1, 2] comes
// before [1, 2, 3], and [2] comes after [1, 9].
template <typename T, typename CompareEntries>
int CompareSequences(const std::vector<T>& a, const std::vector<T>& b, CompareEntries compare) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (const int order = compare(a[i], b[i])) return order;
  }
  return CompareValues(a.size(), b.size());
}

// Encodes the record anew on each call, so comparing two records costs two encodings. The vector
// is copied out before the pointer that EncodeMessage returns is released at the end of the
// statement.
std::vector<uint8_t> RecordBytes(const ExtensionRecord& record) {
  return *flutter::StandardMessageCodec::GetInstance(&ExtensionRecordSerializer::GetInstance())
              .EncodeMessage(flutter::CustomEncodableValue(record));
}

// Where a kind of value stands among keys: the order of EncodableValue's alternatives, with
// the notation's maps where standard maps stand.
size_t KindRank(const EncodableValue& value) {
  // Taken from a real EncodableMap, so the rank follows the variant's own layout. Without this
  // mapping a NotationMap would rank with the extension records, both being custom values.
  static const size_t kMapRank = EncodableValue(EncodableMap()).index();
  if (const auto* custom = std::get_if<flutter::CustomEncodableValue>(&value)) {
    if (std::any_cast<NotationMap>(&custom->value()) != nullptr) return kMapRank;
  }
  return value.index();
}

// The order in which map keys are written. It is EncodableValue's order, in which the host
// writes its maps, wherever that order is total: by kind, then by contents. Where it is not,
// it is made total: floats in IEEE total order, extension records by their bytes, lists and
// maps entry by entry in this order. So two keys are equal only when their bytes are, and a
// map is written the same way every time.
int CompareKeys(const EncodableValue& a, const EncodableValue& b) {
  const size_t rank = KindRank(a);
  // Past this line both keys have the same rank, which is what lets the std::get calls below read
  // b as the type found in a. This counts on keys as the parser builds them: maps held as
  // NotationMaps, other custom values as ExtensionRecords.
  if (rank != KindRank(b)) return CompareValues(rank, KindRank(b));
  // Plain < takes -0.0 and 0.0 for equal and finds NaN neither less nor greater than any number,
  // which would break the ordering std::map depends on.
  if (const double* number = std::get_if<double>(&a)) {
    return CompareFloats(*number, std::get<double>(b));
  }
  if (const auto* numbers = std::get_if<std::vector<double>>(&a)) {
    return CompareSequences(*numbers, std::get<std::vector<double>>(b), CompareFloats<double>);
  }
  if (const auto* numbers = std::get_if<std::vector<float>>(&a)) {
    return CompareSequences(*numbers, std::get<std::vector<float>>(b), CompareFloats<float>);
  }
  // Recursing through CompareKeys carries the total order down to floats and records nested inside
  // lists.
  if (const auto* list = std::get_if<EncodableList>(&a)) {
    return CompareSequences(*list, std::get<EncodableList>(b), CompareKeys);
  }
  if (const auto* custom = std::get_if<flutter::CustomEncodableValue>(&a)) {
    const std::any& other = std::get<flutter::CustomEncodableValue>(b).value();
    if (const auto* map = std::any_cast<NotationMap>(&custom->value())) {
      using Entry = std::pair<EncodableValue, EncodableValue>;
      // Maps that were read hold their entries sorted already, so {1: 2, 3: 4} and {3: 4, 1: 2}
      // compare as equal however they were written.
      return CompareSequences(map->entries, std::any_cast<const NotationMap&>(other).entries,
                              [](const Entry& x, const Entry& y) {
                                if (const int order = CompareKeys(x.first, y.first)) return order;
                                return CompareKeys(x.second, y.second);
                              });
    }
    return CompareValues(RecordBytes(std::any_cast<const ExtensionRecord&>(custom->value())),
                         RecordBytes(std::any_cast<const ExtensionRecord&>(other)));
  }
  // Null, booleans, integers, strings and integer lists: their own order is total.
  return CompareValues(a, b);
}

// std::map treats two keys as the same when neither is less, here exactly when CompareKeys gives
// 0. So 1 and 1L are separate keys, and so are 0.0 and -0.0.
struct KeyLess {
  bool operator()(const EncodableValue& a, const EncodableValue& b) const {
    return CompareKeys(a, b) < 0;
  }
};

// ---- Reading ----

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Covers ASCII only and does not depend on the locale; unlike std::isalpha it may be given a
// negative char.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Callers detect a character that is no hex digit by the negative result.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char kInt32Range[] = "an integer from -2147483648 to 2147483647";
constexpr char kInt64Range[] = "an integer from -9223372036854775808 to 9223372036854775807";

// A number as written, before it is given a type.
struct NumberToken {
  // `start` is the place of the sign, if there is one, and `end` is one past the last character, a
  // trailing L included.
  size_t start = 0;
  size_t end = 0;
  bool negative = false;
  bool integer = true;        // no fraction, no exponent, no name
  bool long_suffix = false;   // ends in L
  bool not_a_number = false;  // NaN
  bool infinity = false;      // Infinity
};

// Reads one value per instance, since pos_ and error_ are not reset. The text is only viewed and
// must outlive the parser. A reading method that succeeds leaves pos_ just past what it read; one
// that fails has set error_, except IntegerOf and FloatOf, which move nothing and leave the error
// to their callers.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // For "1 2" the value 1 is read and stored, then the call fails at offset 2. So `value` may have
  // changed even when the result is false.
  bool ParseWhole(EncodableValue* value, NotationError* error) {
    if (Value(0, value)) {
      SkipSpaces();
      if (AtEnd()) return true;
      Fail("the end of the line");
    }
    *error = error_;
    return false;
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  bool At(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  // The NUL given at the end is no digit, letter or bracket, so loops and tests built on Peek stop
  // there without a bounds check of their own.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  void SkipSpaces() {
    while (At(' ') || At('\t')) ++pos_;
  }

  // Returns false so that a caller can record the error and give up in one return statement.
  bool FailAt(size_t offset, std::string expected) {
    error_.offset = offset;
    error_.expected = std::move(expected);
    return false;
  }
  bool Fail(std::string expected) { return FailAt(pos_, std::move(expected)); }

  // The first character alone decides which reader runs. Lists, maps and records pass depth + 1 to
  // their parts, map keys included, so the check below also bounds the recursion of the parser
  // itself.
  bool Value(size_t depth, EncodableValue* value) {
    SkipSpaces();
    // The same bound as the codec's reader, so that every message it reads can be written.
    if (depth >= flutter::StandardCodecSerializer::kMaxDepth) {
      return Fail("at most " + std::to_string(flutter::StandardCodecSerializer::kMaxDepth) +
                  " levels of nesting");
    }
    const char c = Peek();
    if (c == '"') {
      std::string text;
      if (!String(&text)) return false;
      *value = EncodableValue(std::move(text));
      return true;
    }
    if (c == '[') return List(depth, value);
    if (c == '{') return Map(depth, value);
    if (c == '#') return Record(depth, value);
    // A signed name such as -NaN comes this way too. Without a sign it starts with a letter and
    // goes to Named, which hands it to Number.
    if (c == '-' || c == '+' || IsDigit(c)) return Number(value);
    if (IsLetter(c)) return Named(value);
    return Fail("a value");
  }

  // Takes letters and digits together, so i32 is one word, and "nullx" is not mistaken for null
  // with something after it.
  std::string_view Word() {
    const size_t start = pos_;
    while (IsLetter(Peek()) || IsDigit(Peek())) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // null, true, false, NaN, Infinity or a typed list.
  bool Named(EncodableValue* value) {
    const size_t start = pos_;
    const std::string_view word = Word();
    if (word == "null") {
      *value = EncodableValue();
    } else if (word == "true" || word == "false") {
      *value = EncodableValue(word == "true");
    } else if (word == "NaN" || word == "Infinity") {
      // Goes back to the start of the word, because ScanNumber reads the name itself.
      pos_ = start;
      return Number(value);
    } else if (word == "u8" || word == "i32" || word == "i64" || word == "f32" || word == "f64") {
      if (!At('[')) return Fail("'[' right after " + std::string(word));
      ++pos_;
      if (word == "u8") return Bytes(value);
      if (word == "i32") return NumberList<int32_t>(value);
      if (word == "i64") return NumberList<int64_t>(value);
      if (word == "f32") return NumberList<float>(value);
      return NumberList<double>(value);
    } else {
      return FailAt(start, "a value");
    }
    return true;
  }

  bool Digits() {
    if (!IsDigit(Peek())) return Fail("a digit");
    while (IsDigit(Peek())) ++pos_;
    return true;
  }

  // Only marks out the number and notes its form; conversion is left to IntegerOf and FloatOf.
  // Anything after it stays unread: in "12abc" the scan ends after 12, and the caller fails on
  // finding no comma, bracket or end of text.
  bool ScanNumber(NumberToken* token) {
    token->start = pos_;
    if (At('+') || At('-')) {
      token->negative = At('-');
      ++pos_;
    }
    if (IsLetter(Peek())) {
      const size_t word_start = pos_;
      const std::string_view word = Word();
      token->integer = false;
      token->not_a_number = word == "NaN";
      token->infinity = word == "Infinity";
      if (!token->not_a_number && !token->infinity) return FailAt(word_start, "a number");
    } else if (!IsDigit(Peek())) {
      // Without a sign nothing has been read and any number would do; after a sign, a digit is
      // missing.
      return Fail(pos_ == token->start ? "a number" : "a digit");
    } else {
      const size_t digits_start = pos_;
      // Cannot fail, as the first digit has been seen already.
      Digits();
      // 007 is no number, so that no text of digits could be read in two ways.
      if (pos_ - digits_start > 1 && text_[digits_start] == '0') {
        return FailAt(digits_start, "a number without leading zeros");
      }
      if (At('.')) {
        ++pos_;
        token->integer = false;
        if (!Digits()) return false;
      }
      if (At('e') || At('E')) {
        ++pos_;
        token->integer = false;
        if (At('+') || At('-')) ++pos_;
        if (!Digits()) return false;
      }
      // The suffix belongs to integers alone. In "1.5L" the L stays unread and the caller stumbles
      // over it.
      if (token->integer && At('L')) {
        token->long_suffix = true;
        ++pos_;
      }
    }
    token->end = pos_;
    return true;
  }

  // The integer of `token`; false when it does not fit 64 bits.
  bool IntegerOf(const NumberToken& token, int64_t* number) const {
    size_t at = token.start;
    if (text_[at] == '+' || text_[at] == '-') ++at;
    const size_t end = token.end - (token.long_suffix ? 1 : 0);
    // The magnitude may reach 2^63 for a negative number but only 2^63 - 1 for a positive one.
    const uint64_t limit = token.negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t magnitude = 0;
    for (; at < end; ++at) {
      const uint64_t digit = static_cast<uint64_t>(text_[at] - '0');
      // Tests magnitude * 10 + digit > limit without overflowing. With the positive limit and
      // 922337203685477580 read so far, a next digit 7 passes, as (limit - 7) / 10 is that same
      // number, while 8 gives one less and is refused.
      if (magnitude > (limit - digit) / 10) return false;
      magnitude = magnitude * 10 + digit;
    }
    // Two's complement of the magnitude: exact for -2^63 too.
    *number = static_cast<int64_t>(token.negative ? ~magnitude + 1 : magnitude);
    return true;
  }

  template <typename T>
  bool FloatOf(const NumberToken& token, T* number) const {
    // copysign sets the sign bit itself, which AppendFloat reads with signbit, so -NaN keeps its
    // sign.
    if (token.not_a_number) {
      *number = std::copysign(std::numeric_limits<T>::quiet_NaN(), token.negative ? T{-1} : T{1});
      return true;
    }
    if (token.infinity) {
      *number =
          token.negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
      return true;
    }
    // from_chars takes no '+'.
    size_t start = token.start;
    if (text_[start] == '+') ++start;
    const char* first = text_.data() + start;
    const char* last = text_.data() + token.end;
    // Parsing straight into T rounds only once, where going through a double could round a 32-bit
    // float twice.
    const std::from_chars_result result = std::from_chars(first, last, *number);
    // 1e999 is reported as out of range and refused instead of turning into Infinity.
    return result.ec == std::errc() && result.ptr == last;
  }

  bool Number(EncodableValue* value) {
    NumberToken token;
    if (!ScanNumber(&token)) return false;
    if (!token.integer) {
      double number = 0;
      if (!FloatOf(token, &number)) return FailAt(token.start, "a number a double can hold");
      *value = EncodableValue(number);
      return true;
    }
    int64_t number = 0;
    if (!IntegerOf(token, &number)) return FailAt(token.start, kInt64Range);
    // 2147483647 becomes an int32, while 2147483648 and 7L become int64.
    if (!token.long_suffix && number >= std::numeric_limits<int32_t>::min() &&
        number <= std::numeric_limits<int32_t>::max()) {
      *value = EncodableValue(static_cast<int32_t>(number));
    } else {
      *value = EncodableValue(number);
    }
    return true;
  }

  // One entry of a typed list.
  template <typename T>
  bool ListNumber(T* number) {
    NumberToken token;
    if (!ScanNumber(&token)) return false;
    // Integer tokens are accepted here, so f64[1] holds 1.0: the list's name gives the type and no
    // '.' is needed to tell it.
    if constexpr (std::is_floating_point_v<T>) {
      if (token.long_suffix || !FloatOf(token, number)) {
        return FailAt(token.start, sizeof(T) == 4 ? "a number a 32-bit float can hold"
                                                  : "a number a double can hold");
      }
    } else {
      const char* range = sizeof(T) == 4 ? kInt32Range : kInt64Range;
      int64_t integer = 0;
      if (!token.integer || !IntegerOf(token, &integer)) return FailAt(token.start, range);
      if constexpr (sizeof(T) == 4) {
        // An i64 list accepts 7L as well as 7; in an i32 list the suffix is an error even when the
        // number would fit.
        if (token.long_suffix || integer < std::numeric_limits<T>::min() ||
            integer > std::numeric_limits<T>::max()) {
          return FailAt(token.start, range);
        }
      }
      *number = static_cast<T>(integer);
    }
    return true;
  }

  // Entries separated by commas up to `close`; the opening bracket is read.
  template <typename ReadEntry>
  bool Entries(char close, ReadEntry read_entry) {
    SkipSpaces();
    // An empty list is recognised only here, before the first entry. After a comma an entry must
    // follow, so "[1, ]" fails when read_entry meets the bracket.
    if (At(close)) {
      ++pos_;
      return true;
    }
    for (;;) {
      // Puts pos_ on the entry's first character, which ListNumber needs, as it skips no spaces,
      // and which Map records as the place of the key.
      SkipSpaces();
      if (!read_entry()) return false;
      SkipSpaces();
      if (At(',')) {
        ++pos_;
      } else if (At(close)) {
        ++pos_;
        return true;
      } else {
        return Fail(std::string("',' or '") + close + "'");
      }
    }
  }

  template <typename T>
  bool NumberList(EncodableValue* value) {
    std::vector<T> numbers;
    const bool read = Entries(']', [&] {
      T number{};
      if (!ListNumber(&number)) return false;
      numbers.push_back(number);
      return true;
    });
    if (read) *value = EncodableValue(std::move(numbers));
    return read;
  }

  bool Bytes(EncodableValue* value) {
    std::vector<uint8_t> bytes;
    for (;;) {
      // Spaces between bytes are optional, so u8[0aff] equals u8[0a ff], but the two digits of one
      // byte must stand together. Commas are not accepted.
      SkipSpaces();
      if (At(']')) break;
      // The length test comes first, so that the second digit is not read past the end.
      if (pos_ + 1 >= text_.size() || HexValue(text_[pos_]) < 0 || HexValue(text_[pos_ + 1]) < 0) {
        return Fail("two hex digits or ']'");
      }
      bytes.push_back(static_cast<uint8_t>(HexValue(text_[pos_]) * 16 + HexValue(text_[pos_ + 1])));
      pos_ += 2;
    }
    ++pos_;
    *value = EncodableValue(std::move(bytes));
    return true;
  }

  bool List(size_t depth, EncodableValue* value) {
    // Steps over the bracket, which Value has only looked at.
    ++pos_;
    EncodableList list;
    const bool read = Entries(']', [&] {
      EncodableValue entry;
      if (!Value(depth + 1, &entry)) return false;
      list.push_back(std::move(entry));
      return true;
    });
    if (read) *value = EncodableValue(std::move(list));
    return read;
  }

  bool Map(size_t depth, EncodableValue* value) {
    ++pos_;
    // Sorts the entries while they are read and finds repeated keys, both by CompareKeys.
    std::map<EncodableValue, EncodableValue, KeyLess> map;
    const bool read = Entries('}', [&] {
      // Kept for the duplicate check, which runs only after the whole entry has been read but
      // should point at its key.
      const size_t key_start = pos_;
      EncodableValue key;
      EncodableValue entry;
      if (!Value(depth + 1, &key)) return false;
      SkipSpaces();
      if (!At(':')) return Fail("':'");
      ++pos_;
      if (!Value(depth + 1, &entry)) return false;
      // A second entry under the same key would be lost on the way; say so instead.
      if (!map.emplace(std::move(key), std::move(entry)).second) {
        return FailAt(key_start, "a key the map does not hold yet");
      }
      return true;
    });
    if (!read) return false;
    NotationMap ordered;
    while (!map.empty()) {
      // Iterators give a map's keys as const; extracting the node allows the key to be moved out
      // instead of copied. Taking the first node each time keeps the sorted order.
      auto node = map.extract(map.begin());
      ordered.entries.emplace_back(std::move(node.key()), std::move(node.mapped()));
    }
    *value = flutter::CustomEncodableValue(std::move(ordered));
    return true;
  }

  // '#', the type byte in three digits, the body.
  bool Record(size_t depth, EncodableValue* value) {
    ++pos_;
    const size_t start = pos_;
    int type = 0;
    // Takes exactly three digits, so in "#1290" the type is 129 and the body is 0.
    for (int i = 0; i < 3; ++i, ++pos_) {
      if (!IsDigit(Peek())) return FailAt(start, "a type byte from 128 to 255");
      type = type * 10 + (Peek() - '0');
    }
    // The upper bound keeps the cast to uint8_t below exact.
    if (type < 128 || type > 255) return FailAt(start, "a type byte from 128 to 255");
    EncodableValue body;
    if (!Value(depth + 1, &body)) return false;
    *value =
        flutter::CustomEncodableValue(ExtensionRecord{static_cast<uint8_t>(type), std::move(body)});
    return true;
  }

  bool HexQuad(unsigned* code) {
    *code = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = pos_ + i < text_.size() ? HexValue(text_[pos_ + i]) : -1;
      if (digit < 0) return FailAt(pos_ + i, "a hex digit (\\u takes four)");
      *code = *code * 16 + static_cast<unsigned>(digit);
    }
    // Moves on only once all four digits are known to be good; until then the error offset is
    // counted from the first digit.
    pos_ += 4;
    return true;
  }

  // Expects a code that is no surrogate, which UnicodeEscape has ruled out or combined before.
  // U+00E9 takes the second branch and gives c3 a9.
  static void AppendUtf8(unsigned code, std::string* text) {
    if (code < 0x80) {
      *text += static_cast<char>(code);
    } else if (code < 0x800) {
      *text += static_cast<char>(0xc0 | (code >> 6));
      *text += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
      *text += static_cast<char>(0xe0 | (code >> 12));
      *text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      *text += static_cast<char>(0x80 | (code & 0x3f));
    } else {
      *text += static_cast<char>(0xf0 | (code >> 18));
      *text += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
      *text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      *text += static_cast<char>(0x80 | (code & 0x3f));
    }
  }

  // The \u escape after its backslash and 'u'; a surrogate pair makes one character.
  bool UnicodeEscape(size_t escape_start, std::string* text) {
    unsigned code = 0;
    if (!HexQuad(&code)) return false;
    if (code >= 0xdc00 && code <= 0xdfff) {
      return FailAt(escape_start, "a character escape, not half a surrogate pair");
    }
    if (code >= 0xd800 && code <= 0xdbff) {
      if (!(At('\\') && pos_ + 1 < text_.size() && text_[pos_ + 1] == 'u')) {
        return Fail("the second half of the surrogate pair (\\uDC00 to \\uDFFF)");
      }
      const size_t low_start = pos_;
      // Skips the backslash and the 'u', both checked above.
      pos_ += 2;
      unsigned low = 0;
      if (!HexQuad(&low)) return false;
      if (low < 0xdc00 || low > 0xdfff) {
        return FailAt(low_start, "the second half of the surrogate pair (\\uDC00 to \\uDFFF)");
      }
      code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
    }
    AppendUtf8(code, text);
    return true;
  }

  bool String(std::string* text) {
    ++pos_;
    for (;;) {
      if (AtEnd()) return Fail("'\"' closing the string");
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      // Where char is signed, the cast keeps bytes from 0x80 up from looking like control
      // characters.
      if (static_cast<unsigned char>(c) < 0x20) {
        return Fail("an escape such as \\t in place of a control character");
      }
      if (c != '\\') {
        // The bytes are sent as they stand, so they must be UTF-8, as a string's are.
        char32_t code = 0;
        const size_t length = DecodeUtf8(text_, pos_, &code);
        if (length == 0) return Fail("a UTF-8 character");
        text->append(text_.substr(pos_, length));
        pos_ += length;
        continue;
      }
      const size_t escape_start = pos_;
      ++pos_;
      // If the text ends after the backslash, Peek gives NUL, which matches no escape, and the
      // error points back at the backslash.
      const char kind = Peek();
      ++pos_;
      const size_t letter = kEscapeLetters.find(kind);
      if (letter != std::string_view::npos) {
        *text += kEscapedCharacters[letter];
      } else if (kind == 'u') {
        if (!UnicodeEscape(escape_start, text)) return false;
      } else {
        return FailAt(escape_start, "an escape: \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\uXXXX");
      }
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  NotationError error_;
};

}  // namespace

// Clears `text` first. When the result is false, it holds whatever was written before the part
// that could not be shown, so use it only on true.
bool PrintValue(const EncodableValue& value, std::string* text) {
  text->clear();
  return AppendValue(value, text);
}

// `error` must not be null here, unlike in ParseHex, and is written only on failure.
bool ParseValue(std::string_view text, EncodableValue* value, NotationError* error) {
  return Parser(text).ParseWhole(value, error);
}

std::string VisibleText(std::string_view text) {
  std::string visible;
  for (size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const size_t length = DecodeUtf8(text, i, &code);
    if (length == 0) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02x", static_cast<unsigned char>(text[i]));
      visible += escaped;
      // Only one byte is skipped, so decoding resumes right behind it: ff 41 comes out as \xff
      // followed by A.
      ++i;
      continue;
    }
    if (IsInvisible(code)) {
      AppendUnicodeEscape(code, &visible);
    } else {
      visible.append(text.substr(i, length));
    }
    i += length;
  }
  return visible;
}

bool ParseHex(std::string_view text, std::vector<uint8_t>* bytes, NotationError* error) {
  const auto fail = [error](size_t at, const char* expected) {
    if (error != nullptr) {
      error->offset = at;
      error->expected = expected;
    }
    return false;
  };
  if (text.empty()) return fail(0, "two hex digits");
  // Collected apart from the output, so *bytes keeps its old contents on failure.
  std::vector<uint8_t> read;
  read.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexValue(text[i]);
    if (high < 0) return fail(i, "two hex digits");
    // With an odd count of digits the last one has no partner: "0a1" fails at offset 3, the length
    // of the text.
    const int low = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    if (low < 0) return fail(i + 1, "the second hex digit of a byte");
    read.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  *bytes = std::move(read);
  return true;
}

}  // namespace embedding
