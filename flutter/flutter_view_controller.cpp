/*
 * Makes an engine, hands it to the embedding's view controller and wraps the view that comes back.
 * The controller handle also records success: while it is null, redraws do nothing and window
 * messages count as unhandled.
 */
#include "flutter/flutter_view_controller.h"

#include <cstdio>

namespace flutter {

FlutterViewController::FlutterViewController(int width, int height, const EngineProject& project)
    : engine_(std::make_shared<FlutterEngine>(project)) {
  // Without an engine controller_ stays null, so this failure ends in the same report as a failed
  // create.
  if (engine_->engine() != nullptr) {
    controller_ = FlutterDesktopViewControllerCreate(width, height, engine_->RelinquishEngine());
    // A failed create has ended the engine.
    if (controller_ == nullptr) engine_->ForgetEngine();
  }
  if (controller_ == nullptr) {
    std::fputs("Failed to create view controller.\n", stderr);
    std::fflush(stderr);
    return;
  }
  view_ = std::make_unique<FlutterView>(FlutterDesktopViewControllerGetView(controller_));
}

// The body runs before the members go, so the embedding's controller ends while view_ and engine_
// still exist.
FlutterViewController::~FlutterViewController() {
  if (controller_ != nullptr) FlutterDesktopViewControllerDestroy(controller_);
}

void FlutterViewController::ForceRedraw() {
  if (controller_ != nullptr) FlutterDesktopViewControllerForceRedraw(controller_);
}

std::optional<LRESULT> FlutterViewController::HandleTopLevelWindowProc(HWND hwnd, UINT message,
                                                                       WPARAM wparam,
                                                                       LPARAM lparam) {
  if (controller_ == nullptr) return std::nullopt;
  LRESULT result = 0;
  // The separate flag keeps a handled message whose result is 0 apart from an unhandled one.
  if (!FlutterDesktopViewControllerHandleTopLevelWindowProc(controller_, hwnd, message, wparam,
                                                            lparam, &result)) {
    return std::nullopt;
  }
  return result;
}

}  // namespace flutter
