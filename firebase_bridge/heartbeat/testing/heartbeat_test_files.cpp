/*
 * Moves whole files to and from byte vectors, and turns bytes, folder contents and heartbeat
 * records into text that tests can compare or print.
 */
#include "firebase_bridge/heartbeat/testing/heartbeat_test_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace firebase {
namespace heartbeat {

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  // A file that cannot be opened yields no characters, so a missing file and an empty one give the
  // same result.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const uint8_t byte : bytes) {
    // High four bits first: 0x4f becomes "4f".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xf];
  }
  return hex;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // From C++20 on u8string() returns char8_t text, so the name is copied unit by unit into a
    // std::string.
    const auto name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

// GoogleTest finds this overload by argument-dependent lookup.
void PrintTo(const StoredHeartbeats& heartbeats, std::ostream* out) {
  *out << "{last: \"" << heartbeats.last_recorded_date << "\", agents: {";
  for (const auto& [agent, dates] : heartbeats.dates_by_agent) {
    *out << " \"" << agent << "\": [";
    for (const std::string& date : dates) *out << " " << date;
    *out << " ]";
  }
  *out << " }}";
}

}  // namespace heartbeat
}  // namespace firebase
