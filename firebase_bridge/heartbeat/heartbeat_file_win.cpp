#include <windows.h>

#include <string>
#include <tuple>

#include "firebase_bridge/heartbeat/heartbeat_file.h"

namespace firebase {
namespace heartbeat {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Owns one file handle.
class ScopedFileHandle {
 public:
  explicit ScopedFileHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedFileHandle() {
    if (valid()) CloseHandle(handle_);
  }
  ScopedFileHandle(const ScopedFileHandle&) = delete;
  ScopedFileHandle& operator=(const ScopedFileHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes now and tells whether the close succeeded.
  bool Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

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

std::wstring TemporaryPathFor(const NativePath& path) {
  return path + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(GetCurrentThreadId());
}

}  // namespace

bool CreateFileIfMissing(const NativePath& path) {
  ScopedFileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, kShareAll, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid();
}

FileReadResult ReadWholeFile(const NativePath& path, int64_t max_size,
                             std::vector<uint8_t>* contents) {
  ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return FileReadResult::kCannotOpen;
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
  const std::wstring temporary = TemporaryPathFor(path);
  ScopedFileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return FileReplaceResult::kCannotCreateTemporary;
  // The bytes must be on disk before the rename makes them the file, or a power cut could
  // leave an empty file where the previous one was.
  const bool written =
      WriteAll(file.get(), contents.data(), contents.size()) && FlushFileBuffers(file.get());
  if (!file.Close() || !written) {
    std::ignore = DeleteFileW(temporary.c_str());
    return FileReplaceResult::kWriteFailed;
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    std::ignore = DeleteFileW(temporary.c_str());
    return FileReplaceResult::kCannotRename;
  }
  return FileReplaceResult::kReplaced;
}

}  // namespace heartbeat
}  // namespace firebase
