#include "firebase_bridge/heartbeat/temporary_file.h"

#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

#include "firebase_bridge/heartbeat/folder_listing.h"
#include "firebase_bridge/heartbeat/heartbeat_file_name.h"
#include "firebase_bridge/heartbeat/process_ids.h"

namespace firebase {
namespace heartbeat {
namespace {

constexpr char kInfix[] = ".tmp-";
// The longest ".tmp-<process>-<thread>": both ids are 64-bit, at most 20 decimal digits.
constexpr size_t kLongestSuffixUnits = sizeof(kInfix) - 1 + 20 + 1 + 20;

// ASCII text in the platform's path form.
NativePath Native(const std::string& ascii) { return NativePath(ascii.begin(), ascii.end()); }

// The name that the temporary files of a file named `name` begin with, before the infix: the
// name itself when every temporary name then fits, otherwise the name shortened to leave room
// for the longest suffix (heartbeat names near the limit would have no temporary file).
NativePath TemporaryBaseName(const NativePath& name) {
  return FitFileName(name, NativeBytes(name), kMaxFileNameUnits - kLongestSuffixUnits);
}

// `path` with its file name replaced by the temporary base name.
NativePath TemporaryBasePath(const NativePath& path) {
  const NativePath name = std::filesystem::path(path).filename().native();
  return path.substr(0, path.size() - name.size()) + TemporaryBaseName(name);
}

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
  // Longer than the file's path by its suffix, so the temporary path can be past MAX_PATH
  // where the file's is not: then it takes the extended-length form on its own.
  return LongPathForm(TemporaryBasePath(path) + Native(kInfix + std::to_string(CurrentProcessId()) +
                                                       "-" + std::to_string(CurrentThreadId())));
}

void RemoveLeftoverTemporaryFiles(const NativePath& path) {
  const std::filesystem::path file(path);
  if (!file.has_filename()) return;
  const NativePath prefix = TemporaryBaseName(file.filename().native()) + Native(kInfix);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  for (const NativePath& name : FileNamesStartingWith(folder.native(), prefix)) {
    uint64_t process_id = 0;
    if (!ProcessIdOf(name, prefix, &process_id) || IsProcessRunning(process_id)) continue;
    std::error_code ignored;
    std::filesystem::remove(LongPathForm((folder / name).native()), ignored);
  }
}

}  // namespace heartbeat
}  // namespace firebase
