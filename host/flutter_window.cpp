#include "host/flutter_window.h"

#include <optional>
#include <utility>

#include "plugins/host_plugins.h"

FlutterWindow::FlutterWindow(const flutter::EngineProject& project) : project_(project) {}

// The controller goes first (it ends the engine while the window still exists), then the
// project, then the Win32Window part, which destroys the native window.
FlutterWindow::~FlutterWindow() { ReleaseViewController(); }

bool FlutterWindow::AfterCreate() {
  if (!Win32Window::AfterCreate()) {
    return false;
  }
  const RECT client = ClientBounds();
  // A controller held before is destroyed only once the new one is in place.
  view_controller_ = std::make_unique<flutter::FlutterViewController>(
      client.right - client.left, client.bottom - client.top, project_);
  if (view_controller_->engine() == nullptr || view_controller_->view() == nullptr) {
    // The client wrapper has reported the failure on standard error.
    return false;
  }
  RegisterHostPlugins(view_controller_->engine());
  EmbedChild(view_controller_->view()->GetNativeWindow());
  // The window shows itself once there is something to see; the show command that started
  // the process is not used.
  view_controller_->engine()->SetNextFrameCallback([this]() { Reveal(); });
  view_controller_->ForceRedraw();
  return true;
}

void FlutterWindow::BeforeDestroy() {
  ReleaseViewController();
  Win32Window::BeforeDestroy();
}

void FlutterWindow::ReleaseViewController() {
  // Cleared before the controller ends, so that the messages the window gets while the view
  // is destroyed find no half-destroyed controller to be offered to.
  std::unique_ptr<flutter::FlutterViewController> released = std::move(view_controller_);
  released.reset();
}

LRESULT FlutterWindow::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam) noexcept {
  if (view_controller_ != nullptr) {
    const std::optional<LRESULT> claimed =
        view_controller_->HandleTopLevelWindowProc(window, message, wparam, lparam);
    if (claimed.has_value()) {
      return *claimed;
    }
  }
  if (message == WM_FONTCHANGE && view_controller_ != nullptr &&
      view_controller_->engine() != nullptr) {
    view_controller_->engine()->ReloadSystemFonts();
  }
  return Win32Window::HandleMessage(window, message, wparam, lparam);
}
