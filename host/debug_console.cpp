#include "host/debug_console.h"

#include <io.h>
#include <windows.h>

#include <iostream>

#include "embedding/flutter_windows.h"

namespace {

// The console's output device.
constexpr char kConsoleOutput[] = "CONOUT$";

// A copy of a standard descriptor, made while it is still open, that can be put back in its
// place; closed when it goes.
class DescriptorCopy {
 public:
  DescriptorCopy(const ConsoleCalls& calls, int descriptor)
      : calls_(calls), descriptor_(descriptor), copy_(calls.copy_descriptor(descriptor)) {}
  ~DescriptorCopy() {
    if (copy_ >= 0) calls_.close_descriptor(copy_);
  }
  DescriptorCopy(const DescriptorCopy&) = delete;
  DescriptorCopy& operator=(const DescriptorCopy&) = delete;

  // Points the descriptor at what it referred to when the copy was made. A descriptor that
  // was not open then (a process started without standard streams) stays as it is.
  void Restore() const {
    if (copy_ >= 0) calls_.duplicate_descriptor(copy_, descriptor_);
  }

 private:
  const ConsoleCalls& calls_;
  const int descriptor_;
  const int copy_;
};

}  // namespace

ConsoleCalls ConsoleCalls::System() {
  ConsoleCalls calls;
  calls.alloc_console = [] { return AllocConsole() != FALSE; };
  calls.reopen = [](const char* path, const char* mode, FILE* stream) {
    FILE* reopened = nullptr;
    return freopen_s(&reopened, path, mode, stream) == 0;
  };
  calls.copy_descriptor = [](int descriptor) { return _dup(descriptor); };
  calls.duplicate_descriptor = [](int from, int to) { _dup2(from, to); };
  calls.close_descriptor = [](int descriptor) { _close(descriptor); };
  calls.sync_with_stdio = [] { std::ios::sync_with_stdio(true); };
  calls.resync_engine_output = [] { FlutterDesktopResyncOutputStreams(); };
  return calls;
}

void AttachDebugConsole() { AttachDebugConsole(ConsoleCalls::System()); }

void AttachDebugConsole(const ConsoleCalls& calls) {
  if (!calls.alloc_console()) {
    return;
  }
  // A failed reopen has already closed the stream's descriptor, so what it referred to is
  // kept in copies made beforehand.
  const DescriptorCopy output(calls, 1);
  const DescriptorCopy error(calls, 2);
  const bool output_reopened = calls.reopen(kConsoleOutput, "w", stdout);
  if (!output_reopened) {
    output.Restore();
  }
  if (!calls.reopen(kConsoleOutput, "w", stderr)) {
    // Error output follows standard output onto the console when that one got there.
    if (output_reopened) {
      calls.duplicate_descriptor(_fileno(stdout), 2);
    } else {
      error.Restore();
    }
  }
  calls.sync_with_stdio();
  calls.resync_engine_output();
}
