#include "host/debug_console.h"

#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "embedding/flutter_windows.h"

namespace {

// The console's output device.
constexpr char kConsoleOutput[] = "CONOUT$";
// A device that can always be opened for writing.
constexpr char kNullDevice[] = "NUL";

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

  // Points the descriptor, and `stream` on it, at what the descriptor referred to when the
  // copy was made; true when it did. A descriptor that was not open then (a process started
  // without standard streams) stays as it is.
  bool Restore(FILE* stream) const {
    if (copy_ < 0) return false;
    calls_.reattach_stream(stream, copy_, descriptor_);
    return true;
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
  calls.reattach_stream = [](FILE* stream, int from, int descriptor) {
    // A failed freopen_s leaves the stream closed, and every later printf or fwrite through it
    // fails; only a reopen revives it. The null device gets the lowest free descriptor, the
    // stream's own unless a lower one is free, and both are then pointed at `from`.
    FILE* reopened = nullptr;
    const bool revived = freopen_s(&reopened, kNullDevice, "w", stream) == 0;
    _dup2(from, descriptor);
    if (revived && _fileno(stream) != descriptor) _dup2(from, _fileno(stream));
    // Error output is written as it comes, as it was before.
    if (revived && stream == stderr) std::setvbuf(stream, nullptr, _IONBF, 0);
  };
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
  const bool output_usable = calls.reopen(kConsoleOutput, "w", stdout) || output.Restore(stdout);
  if (!calls.reopen(kConsoleOutput, "w", stderr)) {
    // Error output goes wherever standard output now goes: the console, or where it went
    // before. Only when standard output has nowhere to go (its descriptor was not open)
    // does error output stay where it went itself.
    if (output_usable) {
      calls.reattach_stream(stderr, _fileno(stdout), 2);
    } else {
      error.Restore(stderr);
    }
  }
  calls.sync_with_stdio();
  calls.resync_engine_output();
}
