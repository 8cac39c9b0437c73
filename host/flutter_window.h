#ifndef HOST_FLUTTER_WINDOW_H_
#define HOST_FLUTTER_WINDOW_H_

#include <windows.h>

#include <memory>

#include "flutter/engine_project.h"
#include "flutter/flutter_view_controller.h"
#include "host/win32_window.h"

// The host's top-level window: runs the Flutter engine of its project in a view that fills
// the client area, registers the plugins, stays hidden until the engine's next frame, offers
// every message to the engine first, and ends the engine when the window is destroyed.
class FlutterWindow : public Win32Window {
 public:
  // Keeps a copy of `project`; the engine starts when the window is opened.
  explicit FlutterWindow(const flutter::EngineProject& project);
  ~FlutterWindow() override;

 protected:
  // Starts the engine and its view; false, with the window left hidden and no plugin
  // registered, when the view cannot be made.
  bool AfterCreate() override;
  // Ends the engine; safe to repeat.
  void BeforeDestroy() override;
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;

 private:
  // Ends the engine and its view, if held; safe to repeat.
  void ReleaseViewController();

  flutter::EngineProject project_;
  std::unique_ptr<flutter::FlutterViewController> view_controller_;
};

#endif  // HOST_FLUTTER_WINDOW_H_
