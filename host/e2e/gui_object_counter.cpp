// Counts the GDI and USER objects of the process it is loaded into, for process_probe, which
// loads it into the program it watches where the system gives no such count for another
// process (Wine's GetGuiResources answers 0 for every process). The probe starts each count
// as a thread of that process; the thread's exit code is the count.
//
// Both counts walk every handle value an object of the kind can have: 16 bits, whose upper
// bits the system ignores when they are 0 (measured under Wine: a brush made as 0x1100038
// answers to 0x38 too, and a menu to both its even value and the odd one above it, so USER
// values are walked even only).
// - GDI objects: every value that GetObjectType knows, the process's stock objects among
//   them (a constant the growth does not see).
// - USER objects: its windows (the top-level ones, their children and the message-only ones,
//   found by enumeration, as they are shared with other processes), and the menus, icons and
//   cursors, and accelerator tables that the walk finds.

#include <windows.h>

#include "win32/unique_ui_handles.h"

namespace {

constexpr ULONG_PTR kHandleValues = 0x10000;

template <typename Handle>
Handle HandleOfValue(ULONG_PTR value) {
  return reinterpret_cast<Handle>(value);
}

// True when `icon` is an icon or cursor of this process. GetIconInfo hands out copies of the
// icon's bitmaps, deleted here at once.
bool IsIcon(HICON icon) {
  ICONINFO info;
  if (!GetIconInfo(icon, &info)) return false;
  const win32::UniqueBitmap color(info.hbmColor);
  const win32::UniqueBitmap mask(info.hbmMask);
  return true;
}

struct WindowCount {
  DWORD process;
  DWORD windows;
};

// Counts `window` when it is this process's.
BOOL CALLBACK CountOwn(HWND window, LPARAM count_address) {
  auto* count = reinterpret_cast<WindowCount*>(count_address);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == count->process) ++count->windows;
  return TRUE;
}

// Counts `window` and its descendants (EnumChildWindows reaches every level) that are this
// process's: another process's window may have children of this one.
BOOL CALLBACK CountTree(HWND window, LPARAM count_address) {
  CountOwn(window, count_address);
  EnumChildWindows(window, CountOwn, count_address);
  return TRUE;
}

DWORD CountWindows() {
  WindowCount count = {GetCurrentProcessId(), 0};
  EnumWindows(CountTree, reinterpret_cast<LPARAM>(&count));
  for (HWND window = nullptr;
       (window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr;) {
    CountTree(window, reinterpret_cast<LPARAM>(&count));
  }
  return count.windows;
}

}  // namespace

extern "C" {

__declspec(dllexport) DWORD WINAPI CountGdiObjects(void* /*unused*/) {
  DWORD count = 0;
  for (ULONG_PTR value = 1; value < kHandleValues; ++value) {
    if (GetObjectType(HandleOfValue<HGDIOBJ>(value)) != 0) ++count;
  }
  return count;
}

__declspec(dllexport) DWORD WINAPI CountUserObjects(void* /*unused*/) {
  DWORD count = CountWindows();
  for (ULONG_PTR value = 2; value < kHandleValues; value += 2) {
    if (IsMenu(HandleOfValue<HMENU>(value)) || IsIcon(HandleOfValue<HICON>(value)) ||
        CopyAcceleratorTableW(HandleOfValue<HACCEL>(value), nullptr, 0) > 0) {
      ++count;
    }
  }
  return count;
}

}  // extern "C"
