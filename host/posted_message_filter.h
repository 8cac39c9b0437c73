#ifndef HOST_POSTED_MESSAGE_FILTER_H_
#define HOST_POSTED_MESSAGE_FILTER_H_

#include <windows.h>

#include "win32/unique_ui_handles.h"

// While it lives, a WM_DPICHANGED or WM_NCDESTROY that a program posted to a window of the
// thread that made the filter is taken out of that thread's queue as WM_NULL, whichever message
// loop takes it (the entry's, a modal move or size loop, a message box's): the system only ever
// sends these, so a posted one is always forged; its lparam is no rectangle, and the window is
// not being destroyed. Messages sent to the window never pass here.
class PostedMessageFilter {
 public:
  PostedMessageFilter();

 private:
  static LRESULT CALLBACK FilterRetrieved(int code, WPARAM removal, LPARAM message);

  win32::UniqueHook hook_;
};

#endif  // HOST_POSTED_MESSAGE_FILTER_H_
