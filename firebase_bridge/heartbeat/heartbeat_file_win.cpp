#include <windows.h>

#include <string>
#include <tuple>

#include "firebase_bridge/heartbeat/heartbeat_file.h"
#include "firebase_bridge/heartbeat/temporary_file.h"
#include "win32/unique_handle.h"

namespace firebase {
namespace heartbeat {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool WriteAll(HANDLE file, const uint8_t* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Writes `contents` into the file itself, truncated first, as a plain write would. Not
// atomic: a crash part-way leaves a damaged file, which reads as no heartbeats.
FileReplaceResult WriteInPlace(const NativePath& path, const std::vector<uint8_t>& contents) {
  win32::UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.is_valid()) return FileReplaceResult::kCannotRename;
  const bool written =
      WriteAll(file.get(), contents.data(), contents.size()) && FlushFileBuffers(file.get());
  return file.close() && written ? FileReplaceResult::kReplaced : FileReplaceResult::kWriteFailed;
}

}  // namespace

bool CreateFileIfMissing(const NativePath& path) {
  win32::UniqueFileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, kShareAll, nullptr,
                                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.is_valid();
}

FileReadResult ReadWholeFile(const NativePath& path, int64_t max_size,
                             std::vector<uint8_t>* contents) {
  win32::UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.is_valid()) return FileReadResult::kCannotOpen;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) return FileReadResult::kUnknownSize;
  if (size.QuadPart > max_size) return FileReadResult::kTooLarge;
  contents->resize(static_cast<size_t>(size.QuadPart));
  size_t filled = 0;
  while (filled < contents->size()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), contents->data() + filled,
                  static_cast<DWORD>(contents->size() - filled), &got, nullptr) ||
        got == 0) {
      break;  // shrunk meanwhile, or unreadable: keep what was read
    }
    filled += got;
  }
  contents->resize(filled);
  return FileReadResult::kRead;
}

FileReplaceResult ReplaceFileContents(const NativePath& path,
                                      const std::vector<uint8_t>& contents) {
  RemoveLeftoverTemporaryFiles(path);
  const NativePath temporary = TemporaryPathFor(path);
  win32::UniqueFileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.is_valid()) return FileReplaceResult::kCannotCreateTemporary;
  // The bytes must be on disk before the rename makes them the file, or a power cut could
  // leave an empty file where the previous one was.
  const bool written =
      WriteAll(file.get(), contents.data(), contents.size()) && FlushFileBuffers(file.get());
  if (!file.close() || !written) {
    std::ignore = DeleteFileW(temporary.c_str());
    return FileReplaceResult::kWriteFailed;
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    std::ignore = DeleteFileW(temporary.c_str());
    // Another program that holds the file open without letting it be deleted (C's fopen
    // opens files so) refuses the rename, yet lets the file be written: the record is then
    // written in place rather than lost.
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) {
      return WriteInPlace(path, contents);
    }
    return FileReplaceResult::kCannotRename;
  }
  return FileReplaceResult::kReplaced;
}

}  // namespace heartbeat
}  // namespace firebase
