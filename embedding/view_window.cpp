#include "embedding/view_window.h"

#include <algorithm>

#include "embedding/engine.h"
#include "embedding/test_controls.h"
#include "win32/scoped_select_object.h"
#include "win32/utf_conversion.h"
#include "win32/window_binding.h"

// The module's own image, under the name the linker gives it.
extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier): linker's name

namespace embedding {

namespace {

constexpr wchar_t kViewClass[] = L"TILBORN_STANDIN_FLUTTER_VIEW";
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr UINT kTurnMessage = WM_APP + 2;
constexpr UINT kTasksMessage = WM_APP + 3;
constexpr UINT_PTR kTurnTimer = 1;
constexpr size_t kMaxLines = 200;

HINSTANCE ModuleInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

win32::UniqueFont MessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    return win32::UniqueFont(CreateFontIndirectW(&metrics.lfMessageFont));
  }
  return win32::UniqueFont();
}

}  // namespace

std::unique_ptr<ViewWindow> ViewWindow::Create(int width, int height, Engine* engine) {
  // Registered once for the process, like every class of a DLL that may make many views.
  static const bool class_registered = [] {
    WNDCLASSW view_class{};
    view_class.style = CS_HREDRAW | CS_VREDRAW;
    view_class.lpfnWndProc = ViewWindow::WindowProc;
    view_class.hInstance = ModuleInstance();
    view_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    view_class.lpszClassName = kViewClass;
    return RegisterClassW(&view_class) != 0;
  }();
  if (!class_registered) return nullptr;

  std::unique_ptr<ViewWindow> view(new ViewWindow(engine));
  // Until the host makes it a child of its own window, the view waits as a message-only
  // window: nothing for the windowing system to show or make. That is also cheaper than a
  // separate parking window to hold it (one window fewer to make, and SetParent then moves
  // it out of no visible parent), which shows in the time to the host's first window.
  HWND child = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                               width, height, HWND_MESSAGE, nullptr, ModuleInstance(), view.get());
  if (child == nullptr) return nullptr;
  view->view_.reset(child);
  view->font_ = MessageFont();
  return view;
}

ViewWindow::~ViewWindow() {
  engine_ = nullptr;
  view_.reset();
}

void ViewWindow::RequestFrame() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (frame_pending_) return;
    frame_pending_ = true;
  }
  PostMessageW(hwnd_, kFrameMessage, 0, 0);
}

void ViewWindow::AddLine(const std::string& utf8_line) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // A line is only shown: text that is not UTF-8 still shows, with its bad bytes replaced.
    lines_.push_back(win32::Utf8ToUtf16ReplacingInvalid(utf8_line));
    if (lines_.size() > kMaxLines) lines_.erase(lines_.begin());
  }
  RequestFrame();
}

void ViewWindow::SignalTasks() { PostMessageW(hwnd_, kTasksMessage, 0, 0); }

void ViewWindow::ScheduleTurn(unsigned delay_ms) {
  if (delay_ms == 0) {
    PostMessageW(hwnd_, kTurnMessage, 0, 0);
  } else {
    SetTimer(hwnd_, kTurnTimer, delay_ms, nullptr);
  }
}

void ViewWindow::CloseRootWindow() {
  // While the view still waits for the host it is its own root: a `quit` then closes nothing.
  HWND root = GetAncestor(hwnd_, GA_ROOT);
  if (root != nullptr && root != hwnd_) PostMessageW(root, WM_CLOSE, 0, 0);
}

void ViewWindow::ReloadFont() {
  font_ = MessageFont();
  RequestFrame();
}

LRESULT CALLBACK ViewWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  ViewWindow* view = win32::WindowBinding<ViewWindow>::ForMessage(hwnd, message, lparam);
  if (view == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == WM_NCCREATE) {
    // Known now: messages sent while the window is being made already post to it.
    view->hwnd_ = hwnd;
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  return view->HandleMessage(message, wparam, lparam);
}

LRESULT ViewWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kFrameMessage:
      DrawFrame();
      return 0;
    case kTurnMessage:
      if (engine_ != nullptr) engine_->RunPeerTurn();
      return 0;
    case kTasksMessage:
      if (engine_ != nullptr) engine_->RunPendingTasks();
      return 0;
    case WM_TIMER:
      if (wparam == kTurnTimer) {
        KillTimer(hwnd_, kTurnTimer);
        if (engine_ != nullptr) engine_->RunPeerTurn();
        return 0;
      }
      break;
    case WM_SIZE:
      RequestFrame();
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting covers every pixel
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

void ViewWindow::DrawFrame() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    frame_pending_ = false;
  }
  // The frame is painted straight into the window when the system asks for it, from the
  // lines as they are then; a back buffer of the window's size would add megabytes and
  // show nothing more.
  InvalidateRect(hwnd_, nullptr, FALSE);
  TestControls::Instance().CountFrame();
  if (engine_ != nullptr) engine_->OnFrameDrawn();
}

// The title of the top-level window, then as many of the newest lines as fit.
void ViewWindow::DrawLines(HDC dc, LONG height) {
  // Selected only while the text is drawn, so that the paint's device context gives the
  // font back before a reload deletes it.
  const win32::ScopedSelectObject font(dc, font_ ? font_.get() : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x20, 0x20, 0x20));

  wchar_t title[256] = L"";
  HWND root = GetAncestor(hwnd_, GA_ROOT);
  if (root != nullptr) GetWindowTextW(root, title, 256);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int line_height = std::max<int>(metrics.tmHeight + metrics.tmExternalLeading, 1);
  int y = 8;
  TextOutW(dc, 8, y, title, lstrlenW(title));
  y += line_height * 3 / 2;

  std::vector<std::wstring> lines;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    lines = lines_;
  }
  // The newest lines that fit, oldest first.
  const size_t fitting = static_cast<size_t>(std::max<LONG>(0, (height - y) / line_height));
  const size_t first = lines.size() > fitting ? lines.size() - fitting : 0;
  for (size_t i = first; i < lines.size(); ++i, y += line_height) {
    TextOutW(dc, 8, y, lines[i].c_str(), static_cast<int>(lines[i].size()));
  }
}

void ViewWindow::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd_, &paint);
  RECT client{};
  GetClientRect(hwnd_, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawLines(dc, client.bottom);
  EndPaint(hwnd_, &paint);
}

}  // namespace embedding
