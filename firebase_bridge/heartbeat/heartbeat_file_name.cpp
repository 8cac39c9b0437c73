#include "firebase_bridge/heartbeat/heartbeat_file_name.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

#include "firebase_bridge/heartbeat/sha256.h"

namespace firebase {
namespace heartbeat {
namespace {

using Unit = NativePath::value_type;

uint32_t CodeOf(Unit unit) { return static_cast<std::make_unsigned_t<Unit>>(unit); }

// True for a unit that continues the character begun before it: a UTF-8 continuation byte, or
// the low half of a UTF-16 surrogate pair.
bool ContinuesCharacter(Unit unit) {
  const uint32_t code = CodeOf(unit);
  return sizeof(Unit) == 1 ? (code & 0xC0) == 0x80 : (code & 0xFC00) == 0xDC00;
}

constexpr char kFilePrefix[] = "heartbeats-";

// The key without any character that a file name on some platform cannot hold.
std::string SanitizeKey(const std::string& key) {
  static constexpr char kRemoved[] = "/\\?%*:|<>.,;=\"";
  std::string sanitized;
  sanitized.reserve(key.size());
  for (const char c : key) {
    if (std::char_traits<char>::find(kRemoved, sizeof(kRemoved) - 1, c) == nullptr) {
      sanitized += c;
    }
  }
  return sanitized;
}

}  // namespace

std::string HeartbeatKey(const std::string& package_name, const std::string& app_name) {
  return package_name + "." + app_name;
}

bool HeartbeatFileName(const std::string& key, NativePath* name, std::string* error) {
  NativePath full;
  if (!Utf8ToNative(kFilePrefix + SanitizeKey(key), &full, error)) return false;
  *name = FitFileName(full, key, kMaxFileNameUnits);
  return true;
}

NativePath FitFileName(const NativePath& name, const std::string& identity, size_t limit) {
  if (name.size() <= limit) return name;
  static constexpr char kHexDigits[] = "0123456789abcdef";
  const std::array<uint8_t, 32> digest = Sha256(identity);
  NativePath suffix(1, Unit('.'));
  for (size_t i = 0; i < (kDigestSuffixUnits - 1) / 2; ++i) {
    suffix += Unit(kHexDigits[digest[i] >> 4]);
    suffix += Unit(kHexDigits[digest[i] & 0xF]);
  }
  size_t prefix = limit > suffix.size() ? limit - suffix.size() : 0;
  // name.size() > limit, so name[prefix] is a unit of the name.
  while (prefix > 0 && ContinuesCharacter(name[prefix])) --prefix;
  return name.substr(0, prefix) + suffix;
}

std::string NativeBytes(const NativePath& text) {
  std::string bytes;
  bytes.reserve(text.size() * sizeof(Unit));
  for (const Unit unit : text) {
    const uint32_t code = CodeOf(unit);
    for (size_t i = 0; i < sizeof(Unit); ++i) bytes += static_cast<char>(code >> (8 * i));
  }
  return bytes;
}

}  // namespace heartbeat
}  // namespace firebase
