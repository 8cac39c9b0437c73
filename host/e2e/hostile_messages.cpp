// Sends and posts to the host's window, from another process, the messages that only the system
// should send, with parameters no system would give: creation messages that would bind the
// window to another object, DPI changes whose rectangle is a number or lies in this process's
// memory, the last message of a window that is not being destroyed. Used by the end-to-end
// tests.
//
//   hostile_messages send TIMEOUT_MS   waits for the host's window to be shown, then prints its
//                                      outer rectangle ("before X Y WIDTH HEIGHT") and one line
//                                      per message with what became of it: answered, timed
//                                      out, posted or refused
//   hostile_messages bounds            prints the window's outer rectangle now
//                                      ("bounds X Y WIDTH HEIGHT", "bounds gone" without one)

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr wchar_t kHostWindowClass[] = L"FLUTTER_RUNNER_WIN32_WINDOW";
// Long enough for a busy machine; a host that hangs on a message lets the send time out.
constexpr UINT kSendTimeoutMilliseconds = 10000;
constexpr DWORD kPollMilliseconds = 10;
const LPARAM kNoPointer = 0x10;

std::string Bounds(HWND window) {
  RECT outer{};
  if (!IsWindow(window) || !GetWindowRect(window, &outer)) return "gone";
  return std::to_string(outer.left) + " " + std::to_string(outer.top) + " " +
         std::to_string(outer.right - outer.left) + " " + std::to_string(outer.bottom - outer.top);
}

void Report(const char* what, const char* outcome) {
  std::printf("%s %s\n", what, outcome);
  std::fflush(stdout);
}

void Send(const char* what, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  const LRESULT answered = SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL,
                                               kSendTimeoutMilliseconds, &result);
  Report(what, answered != 0 ? "answered" : "timed out");
}

void Post(const char* what, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Report(what, PostMessageW(window, message, wparam, lparam) ? "posted" : "refused");
}

void Notify(const char* what, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Report(what, SendNotifyMessageW(window, message, wparam, lparam) ? "posted" : "refused");
}

HWND WaitForVisibleHostWindow(DWORD timeout) {
  const ULONGLONG deadline = GetTickCount64() + timeout;
  for (;;) {
    HWND window = FindWindowW(kHostWindowClass, nullptr);
    if (window != nullptr && IsWindowVisible(window)) return window;
    if (GetTickCount64() >= deadline) return nullptr;
    Sleep(kPollMilliseconds);
  }
}

}  // namespace

int Assail(DWORD timeout) {
  const HWND window = WaitForVisibleHostWindow(timeout);
  if (window == nullptr) {
    std::fprintf(stderr, "hostile_messages: no host window was shown\n");
    return 1;
  }
  const HWND view = GetWindow(window, GW_CHILD);
  std::printf("before %s\n", Bounds(window).c_str());

  // The system copies a creation structure to the receiving process: its creation parameter
  // arrives as it is here, a number that is no object of the host.
  CREATESTRUCTW creation{};
  creation.lpCreateParams = reinterpret_cast<void*>(kNoPointer);
  const auto forged_creation = reinterpret_cast<LPARAM>(&creation);
  Send("WM_NCCREATE sent to the window", window, WM_NCCREATE, 0, forged_creation);
  if (view != nullptr) Send("WM_NCCREATE sent to the view", view, WM_NCCREATE, 0, forged_creation);
  Post("WM_NCCREATE posted with 0x10", window, WM_NCCREATE, 0, kNoPointer);

  // A DPI change's rectangle is not copied: a pointer means whatever lies at that address in
  // the host.
  RECT elsewhere{32767, 0, 32767 + 116, 27};
  const auto here = reinterpret_cast<LPARAM>(&elsewhere);
  const WPARAM dpi = MAKEWPARAM(192, 192);
  Post("WM_DPICHANGED posted with 0x10", window, WM_DPICHANGED, dpi, kNoPointer);
  Post("WM_DPICHANGED posted with a pointer here", window, WM_DPICHANGED, dpi, here);
  Send("WM_DPICHANGED sent with a pointer here", window, WM_DPICHANGED, dpi, here);
  Send("WM_DPICHANGED sent with 0x10", window, WM_DPICHANGED, dpi, kNoPointer);
  Notify("WM_DPICHANGED notified with 0x10", window, WM_DPICHANGED, dpi, kNoPointer);
  if (view != nullptr) Send("WM_DPICHANGED sent to the view", view, WM_DPICHANGED, dpi, here);
  // The last message of a window that is not being destroyed.
  Send("WM_NCDESTROY sent to the window", window, WM_NCDESTROY, 0, 0);
  Post("WM_NCDESTROY posted to the window", window, WM_NCDESTROY, 0, 0);
  if (view != nullptr) Send("WM_NCDESTROY sent to the view", view, WM_NCDESTROY, 0, 0);
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  // Physical pixels, whatever the DPI.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const std::wstring mode = argc >= 2 ? argv[1] : L"";
  if (mode == L"send" && argc == 3) return Assail(static_cast<DWORD>(_wtoi(argv[2])));
  if (mode == L"bounds" && argc == 2) {
    std::printf("bounds %s\n", Bounds(FindWindowW(kHostWindowClass, nullptr)).c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: hostile_messages send TIMEOUT_MS | bounds\n");
  return 2;
}
