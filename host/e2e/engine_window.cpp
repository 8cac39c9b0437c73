// The bundle's bare window program (bundle_window.cpp) with the engine drawing into it and
// nothing of the host: the same modules, the same two system calls before the window, the
// window's class icon 101, and the engine's view made a child of the window and focused, the
// window shown once the engine has drawn its first frame, as the host does. No plugin is
// registered and no Firebase code runs. Its peak memory over the bundle's bare window is what
// the engine itself draws and holds; the host's peak over this program's is what the host and
// the bridge add. Ends with exit code 0 when its window is closed.

#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include "flutter/engine_project.h"
#include "flutter/flutter_view_controller.h"
#include "host/e2e/bare_window.h"
#include "host/e2e/bundle_imports.h"

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  bundle_imports::StartAsTheHost();
  HWND window = bare_window::Create(instance, L"TILBORN_ENGINE_WINDOW", L"engine",
                                    LoadIconW(instance, MAKEINTRESOURCEW(101)));
  if (window == nullptr) return 1;
  RECT client{};
  GetClientRect(window, &client);

  int exit_code = 1;
  {
    const flutter::EngineProject project(L"data");
    flutter::FlutterViewController controller(client.right, client.bottom, project);
    if (controller.engine() != nullptr && controller.view() != nullptr) {
      HWND view = controller.view()->GetNativeWindow();
      SetParent(view, window);
      MoveWindow(view, 0, 0, client.right, client.bottom, TRUE);
      SetFocus(view);
      controller.engine()->SetNextFrameCallback([window] { ShowWindow(window, SW_SHOWNORMAL); });
      controller.ForceRedraw();
      bare_window::RunMessageLoop();
      exit_code = 0;
    }
  }
  CoUninitialize();
  return exit_code;
}
