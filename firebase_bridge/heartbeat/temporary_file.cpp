#include "firebase_bridge/heartbeat/temporary_file.h"

#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

#include "firebase_bridge/heartbeat/folder_listing.h"
#include "firebase_bridge/heartbeat/process_ids.h"

namespace firebase {
namespace heartbeat {
namespace {

constexpr char kInfix[] = ".tmp-";

// ASCII text in the platform's path form.
NativePath Native(const std::string& ascii) { return NativePath(ascii.begin(), ascii.end()); }

// The process id of a temporary file name: `name` is `prefix`, then "<process>-<thread>" in
// decimal digits. False for any other name.
bool ProcessIdOf(const NativePath& name, const NativePath& prefix, uint64_t* process_id) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  std::string ids;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    const auto c = name[i];
    if ((c < '0' || c > '9') && c != '-') return false;
    ids += static_cast<char>(c);
  }
  const char* const end = ids.data() + ids.size();
  const auto process = std::from_chars(ids.data(), end, *process_id);
  if (process.ec != std::errc() || process.ptr == end || *process.ptr != '-') return false;
  uint64_t thread_id = 0;
  const auto thread = std::from_chars(process.ptr + 1, end, thread_id);
  return thread.ec == std::errc() && thread.ptr == end;
}

}  // namespace

NativePath TemporaryPathFor(const NativePath& path) {
  return path + Native(kInfix + std::to_string(CurrentProcessId()) + "-" +
                       std::to_string(CurrentThreadId()));
}

void RemoveLeftoverTemporaryFiles(const NativePath& path) {
  const std::filesystem::path file(path);
  if (!file.has_filename()) return;
  const NativePath prefix = file.filename().native() + Native(kInfix);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  for (const NativePath& name : FileNamesStartingWith(folder.native(), prefix)) {
    uint64_t process_id = 0;
    if (!ProcessIdOf(name, prefix, &process_id) || IsProcessRunning(process_id)) continue;
    std::error_code ignored;
    std::filesystem::remove(folder / name, ignored);
  }
}

}  // namespace heartbeat
}  // namespace firebase
