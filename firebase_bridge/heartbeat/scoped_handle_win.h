#ifndef FIREBASE_BRIDGE_HEARTBEAT_SCOPED_HANDLE_WIN_H_
#define FIREBASE_BRIDGE_HEARTBEAT_SCOPED_HANDLE_WIN_H_

#include <windows.h>

namespace firebase {
namespace heartbeat {

// Owns one kernel handle. Both failure values that Windows calls return (a null handle and
// INVALID_HANDLE_VALUE) count as no handle.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() {
    if (valid()) CloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  // Closes now and tells whether the close succeeded.
  bool Close() {
    const HANDLE handle = handle_;
    handle_ = nullptr;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_SCOPED_HANDLE_WIN_H_
