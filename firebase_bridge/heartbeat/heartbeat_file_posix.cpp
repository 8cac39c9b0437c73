#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <tuple>

#include "firebase_bridge/heartbeat/heartbeat_file.h"
#include "firebase_bridge/heartbeat/temporary_file.h"

namespace firebase {
namespace heartbeat {
namespace {

// Owns one file descriptor.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0) close(fd_);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and tells whether the close succeeded: a failed close can be the first report
  // of a failed write.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

// O_NONBLOCK: a pipe put where the file belongs fails to open instead of hanging the caller;
// regular files ignore the flag.
bool CreateFileIfMissing(const NativePath& path) {
  ScopedFd fd(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
  return fd.valid();
}

FileReadResult ReadWholeFile(const NativePath& path, int64_t max_size,
                             std::vector<uint8_t>* contents) {
  ScopedFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return FileReadResult::kCannotOpen;
  struct stat info;
  if (fstat(fd.get(), &info) != 0) return FileReadResult::kUnknownSize;
  // Only a regular file has a size to tell; a folder opens for reading here but not on
  // Windows, where it fails to open.
  if (!S_ISREG(info.st_mode)) return FileReadResult::kCannotOpen;
  if (info.st_size > max_size) return FileReadResult::kTooLarge;
  contents->resize(static_cast<size_t>(info.st_size));
  size_t filled = 0;
  while (filled < contents->size()) {
    const ssize_t got = read(fd.get(), contents->data() + filled, contents->size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // shrunk meanwhile, or unreadable: keep what was read
    filled += static_cast<size_t>(got);
  }
  contents->resize(filled);
  return FileReadResult::kRead;
}

FileReplaceResult ReplaceFileContents(const NativePath& path,
                                      const std::vector<uint8_t>& contents) {
  RemoveLeftoverTemporaryFiles(path);
  const NativePath temporary = TemporaryPathFor(path);
  ScopedFd fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.valid()) return FileReplaceResult::kCannotCreateTemporary;
  // The bytes must be on disk before the rename makes them the file, or a power cut could
  // leave an empty file where the previous one was.
  const bool written = WriteAll(fd.get(), contents.data(), contents.size()) && fsync(fd.get()) == 0;
  if (!fd.Close() || !written) {
    std::ignore = unlink(temporary.c_str());
    return FileReplaceResult::kWriteFailed;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    std::ignore = unlink(temporary.c_str());
    return FileReplaceResult::kCannotRename;
  }
  return FileReplaceResult::kReplaced;
}

}  // namespace heartbeat
}  // namespace firebase
