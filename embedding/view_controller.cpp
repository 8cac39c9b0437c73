#include "embedding/view_controller.h"

namespace embedding {

std::unique_ptr<ViewController> ViewController::Create(int width, int height,
                                                       std::unique_ptr<Engine> engine) {
  if (!engine || !engine->BundleUsable()) return nullptr;
  std::unique_ptr<ViewWindow> view = ViewWindow::Create(width, height, engine.get());
  if (!view) return nullptr;
  if (!engine->Run(view.get())) {
    view->DetachEngine();
    return nullptr;
  }
  view->RequestFrame();
  return std::unique_ptr<ViewController>(new ViewController(std::move(engine), std::move(view)));
}

ViewController::~ViewController() {
  // The engine ends while its view still exists, so registrars see their view to the end.
  view_->DetachEngine();
  engine_.reset();
}

}  // namespace embedding
