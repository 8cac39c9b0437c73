#ifndef HOST_DEBUG_CONSOLE_H_
#define HOST_DEBUG_CONSOLE_H_

#include <cstdio>
#include <functional>

// The platform calls behind AttachDebugConsole, replaceable so that their failures can be
// played in tests.
struct ConsoleCalls {
  std::function<bool()> alloc_console;
  // Reopens `stream` on the file `path`; true on success.
  std::function<bool(const char* path, const char* mode, FILE* stream)> reopen;
  // A new descriptor for what `descriptor` refers to; negative when there is none.
  std::function<int(int descriptor)> copy_descriptor;
  // Makes `stream`, which a failed reopen has left closed, usable again as `descriptor`,
  // pointed at what `from_descriptor` refers to.
  std::function<void(FILE* stream, int from_descriptor, int descriptor)> reattach_stream;
  std::function<void(int descriptor)> close_descriptor;
  std::function<void()> sync_with_stdio;
  std::function<void()> resync_engine_output;

  // The real calls: AllocConsole, freopen_s, _dup, freopen_s on the null device with _dup2,
  // _close, the iostream synchronisation switch and the embedding's
  // FlutterDesktopResyncOutputStreams.
  static ConsoleCalls System();
};

// Gives a process without a console a new one and points standard output and standard error
// at it, then lets the engine embedding pick up the new streams. Does nothing when no
// console can be allocated (for example because the process has one already). Standard output
// that cannot be reopened on the console still writes where it wrote before, and standard
// error that cannot be reopened follows standard output, wherever that now goes.
void AttachDebugConsole();
void AttachDebugConsole(const ConsoleCalls& calls);

#endif  // HOST_DEBUG_CONSOLE_H_
