#ifndef EMBEDDING_VIEW_WINDOW_H_
#define EMBEDDING_VIEW_WINDOW_H_

#include <windows.h>

#include <memory>
#include <mutex>

#include "embedding/peer_report.h"
#include "win32/unique_ui_handles.h"

namespace embedding {

class Engine;

// The engine's view: a child window that paints frames with GDI and drives the engine from
// inside the message loop. A frame shows the title of its top-level window, the summary of
// the peer's run and, below them, its report: an entry per step, newest last, wrapped to the
// width; the entries follow the newest unless the mouse wheel scrolled them back. Light or
// dark as the system's theme for applications. Until the host embeds it, it waits as a
// message-only window.
class ViewWindow {
 public:
  // Null when the window cannot be made.
  static std::unique_ptr<ViewWindow> Create(int width, int height, Engine* engine);
  ~ViewWindow();

  ViewWindow(const ViewWindow&) = delete;
  ViewWindow& operator=(const ViewWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  // The engine is ending: from now on the window drives nothing.
  void DetachEngine() { engine_ = nullptr; }

  // Draws a frame on a later loop turn; requests before it is drawn make one frame. Any
  // thread.
  void RequestFrame();
  // Adds an item to the report that the view shows and requests a frame. Any thread.
  void AddItem(const ReportItem& item);
  // Lets the engine's queued tasks run on a later loop turn. Any thread.
  void SignalTasks();
  // Runs the peer's next step on a later loop turn, after `delay_ms` (a timer; UI thread
  // when not 0).
  void ScheduleTurn(unsigned delay_ms);
  // Posts WM_CLOSE to the top-level window that holds the view.
  void CloseRootWindow();
  // Picks up the system's current message font.
  void ReloadFont();

 private:
  explicit ViewWindow(Engine* engine) : engine_(engine) {}
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void DrawFrame();
  void DrawReport(HDC dc, const RECT& client);
  void Paint();
  void Scroll(int wheel_delta);

  Engine* engine_;
  win32::UniqueWindow view_;
  HWND hwnd_ = nullptr;  // view_, readable from any thread
  win32::UniqueFont font_;
  std::mutex mutex_;
  PeerReport report_;           // guarded by mutex_
  bool frame_pending_ = false;  // guarded by mutex_
  int rows_back_ = 0;           // rows scrolled back from the newest; UI thread only
};

}  // namespace embedding

#endif  // EMBEDDING_VIEW_WINDOW_H_
