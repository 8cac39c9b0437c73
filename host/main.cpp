// The process entry of tilborn_app: console, COM, engine project, the window and its message
// loop.

#include <objbase.h>
#include <windows.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "flutter/engine_project.h"
#include "host/command_line.h"
#include "host/debug_console.h"
#include "host/flutter_window.h"

namespace {

// The application bundle beside the executable; the engine resolves it against the
// executable's folder.
constexpr wchar_t kBundleFolder[] = L"data";
constexpr wchar_t kWindowTitle[] = L"Сериал Тилборн";
constexpr LogicalPoint kWindowOrigin{10, 10};
constexpr LogicalSize kWindowSize{1180, 700};

constexpr int kExitNormal = 0;
constexpr int kExitWindowFailed = 1;

// Runs the window until it is closed; false when it could not be opened.
bool RunWindow(const flutter::EngineProject& project) {
  FlutterWindow window(project);
  if (!window.Open(kWindowTitle, kWindowOrigin, kWindowSize)) {
    return false;
  }
  window.SetQuitWhenClosed(true);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) != 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The window object outlives the apartment: its destructor runs after this.
  CoUninitialize();
  return true;
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  // Started from a command prompt the parent's console is used as it is; started under a
  // debugger without one, the process gets its own so that its output can be seen.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
    AttachDebugConsole();
  }
  std::ignore = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  flutter::EngineProject project(kBundleFolder);
  std::vector<std::string> arguments = CollectArguments();
  project.SetEntryArguments(std::move(arguments));

  // A window that cannot be opened ends the process at once, without the message loop and
  // leaving COM as it is; the client wrapper has said why on standard error.
  return RunWindow(project) ? kExitNormal : kExitWindowFailed;
}
