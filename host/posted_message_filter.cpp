#include "host/posted_message_filter.h"

namespace {

// Messages that only the system sends and that a window takes on trust: a DPI change's lparam
// is read as the suggested rectangle, and a window's last message unbinds it from its object.
bool OnlyEverSent(UINT message) { return message == WM_DPICHANGED || message == WM_NCDESTROY; }

}  // namespace

PostedMessageFilter::PostedMessageFilter()
    // A hook of the calling thread's own queue: it needs no module and sees only what this
    // thread's GetMessageW and PeekMessageW take from the queue.
    : hook_(SetWindowsHookExW(WH_GETMESSAGE, FilterRetrieved, nullptr, GetCurrentThreadId())) {}

LRESULT CALLBACK PostedMessageFilter::FilterRetrieved(int code, WPARAM removal, LPARAM message) {
  // Also a message that is only looked at (PM_NOREMOVE) is shown as WM_NULL; when it is taken
  // later, it passes here again.
  auto* retrieved = reinterpret_cast<MSG*>(message);
  if (code == HC_ACTION && retrieved != nullptr && OnlyEverSent(retrieved->message)) {
    retrieved->message = WM_NULL;
    retrieved->wParam = 0;
    retrieved->lParam = 0;
  }
  return CallNextHookEx(nullptr, code, removal, message);
}
