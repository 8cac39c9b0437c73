#include "host/debug_console.h"

#include <io.h>
#include <windows.h>

#include <iostream>

#include "embedding/flutter_windows.h"

namespace {

// The console's output device.
constexpr char kConsoleOutput[] = "CONOUT$";

}  // namespace

ConsoleCalls ConsoleCalls::System() {
  ConsoleCalls calls;
  calls.alloc_console = [] { return AllocConsole() != FALSE; };
  calls.reopen = [](const char* path, const char* mode, FILE* stream) {
    FILE* reopened = nullptr;
    return freopen_s(&reopened, path, mode, stream) == 0;
  };
  calls.duplicate_descriptor = [](int from, int to) { _dup2(from, to); };
  calls.sync_with_stdio = [] { std::ios::sync_with_stdio(true); };
  calls.resync_engine_output = [] { FlutterDesktopResyncOutputStreams(); };
  return calls;
}

void AttachDebugConsole() { AttachDebugConsole(ConsoleCalls::System()); }

void AttachDebugConsole(const ConsoleCalls& calls) {
  if (!calls.alloc_console()) {
    return;
  }
  // A stream that cannot be reopened on the console gets its descriptor from standard
  // output's stream instead, so that standard error at least follows standard output.
  if (!calls.reopen(kConsoleOutput, "w", stdout)) {
    calls.duplicate_descriptor(_fileno(stdout), 1);
  }
  if (!calls.reopen(kConsoleOutput, "w", stderr)) {
    calls.duplicate_descriptor(_fileno(stdout), 2);
  }
  calls.sync_with_stdio();
  calls.resync_engine_output();
}
