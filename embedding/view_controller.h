#ifndef EMBEDDING_VIEW_CONTROLLER_H_
#define EMBEDDING_VIEW_CONTROLLER_H_

#include <memory>

#include "embedding/engine.h"
#include "embedding/view_window.h"

namespace embedding {

// An engine that a view runs: owns both and ends the engine before its view.
class ViewController {
 public:
  // Takes over `engine`; null, with the engine ended, when its bundle is unusable or the
  // view cannot be made.
  static std::unique_ptr<ViewController> Create(int width, int height,
                                                std::unique_ptr<Engine> engine);
  ~ViewController();

  Engine* engine() const { return engine_.get(); }
  ViewWindow* view() const { return view_.get(); }

 private:
  ViewController(std::unique_ptr<Engine> engine, std::unique_ptr<ViewWindow> view)
      : engine_(std::move(engine)), view_(std::move(view)) {}

  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ViewWindow> view_;
};

}  // namespace embedding

#endif  // EMBEDDING_VIEW_CONTROLLER_H_
