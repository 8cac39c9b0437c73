/*
 * Dispatches the calling thread's window messages until a condition holds or time runs out, and
 * copies the testing event log out as one string or as lines.
 */
#include "embedding/test_loop.h"

#include "embedding/flutter_windows_testing.h"

namespace embedding {

bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    // Unsigned subtraction keeps the elapsed time right when GetTickCount wraps to zero.
    if (GetTickCount() - start > timeout_ms) return false;
    // Waits 10 ms at most, so done() is polled without messages too.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::string EventLogText() {
  std::vector<char> buffer(FlutterDesktopTestingCopyEventLog(nullptr, 0) + 1);
  FlutterDesktopTestingCopyEventLog(buffer.data(), buffer.size());
  return buffer.data();
}

std::vector<std::string> EventLogLines() {
  std::vector<std::string> lines;
  std::string line;
  for (char c : EventLogText()) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}

}  // namespace embedding
