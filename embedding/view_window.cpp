#include "embedding/view_window.h"

#include <algorithm>

#include "embedding/engine.h"
#include "embedding/test_controls.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace embedding {

namespace {

constexpr wchar_t kViewClass[] = L"TILBORN_STANDIN_FLUTTER_VIEW";
constexpr wchar_t kParkingClass[] = L"TILBORN_STANDIN_FLUTTER_PARKING";
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr UINT kTurnMessage = WM_APP + 2;
constexpr UINT kTasksMessage = WM_APP + 3;
constexpr UINT_PTR kTurnTimer = 1;
constexpr size_t kMaxLines = 200;

HINSTANCE ModuleInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

std::wstring Utf8ToWide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// Until the host makes it a child of its own window, the view waits in this hidden window,
// which ignores WM_CLOSE so that a peer's `quit` cannot destroy it.
LRESULT CALLBACK ParkingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) return 0;
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

UniqueFont MessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    return UniqueFont(CreateFontIndirectW(&metrics.lfMessageFont));
  }
  return UniqueFont();
}

}  // namespace

std::unique_ptr<ViewWindow> ViewWindow::Create(int width, int height, Engine* engine) {
  // Registered once for the process, like every class of a DLL that may make many views.
  static const bool classes_registered = [] {
    WNDCLASSW view_class{};
    view_class.style = CS_HREDRAW | CS_VREDRAW;
    view_class.lpfnWndProc = ViewWindow::WindowProc;
    view_class.hInstance = ModuleInstance();
    view_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    view_class.lpszClassName = kViewClass;
    WNDCLASSW parking_class{};
    parking_class.lpfnWndProc = ParkingProc;
    parking_class.hInstance = ModuleInstance();
    parking_class.lpszClassName = kParkingClass;
    return RegisterClassW(&view_class) != 0 && RegisterClassW(&parking_class) != 0;
  }();
  if (!classes_registered) return nullptr;

  std::unique_ptr<ViewWindow> view(new ViewWindow(engine));
  view->parking_.reset(CreateWindowExW(0, kParkingClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                       nullptr, ModuleInstance(), nullptr));
  if (!view->parking_) return nullptr;
  HWND child =
      CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width,
                      height, view->parking_.get(), nullptr, ModuleInstance(), view.get());
  if (child == nullptr) return nullptr;
  view->view_.reset(child);
  view->font_ = MessageFont();
  return view;
}

ViewWindow::~ViewWindow() {
  engine_ = nullptr;
  view_.reset();
  parking_.reset();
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
    lines_.push_back(Utf8ToWide(utf8_line));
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
  HWND root = GetAncestor(hwnd_, GA_ROOT);
  if (root != nullptr) PostMessageW(root, WM_CLOSE, 0, 0);
}

void ViewWindow::ReloadFont() {
  font_ = MessageFont();
  RequestFrame();
}

LRESULT CALLBACK ViewWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* view = static_cast<ViewWindow*>(create->lpCreateParams);
    // Bound now: messages sent while the window is being made already post to it.
    view->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  auto* view = reinterpret_cast<ViewWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  if (view == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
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
      return 1;  // the back buffer covers every pixel
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

void ViewWindow::DrawFrame() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    frame_pending_ = false;
  }
  RECT client{};
  GetClientRect(hwnd_, &client);
  const SIZE size{std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)};
  if (!back_dc_ || size.cx != back_size_.cx || size.cy != back_size_.cy) {
    HDC window_dc = GetDC(hwnd_);
    if (!back_dc_) back_dc_.reset(CreateCompatibleDC(window_dc));
    UniqueBitmap bitmap(CreateCompatibleBitmap(window_dc, size.cx, size.cy));
    ReleaseDC(hwnd_, window_dc);
    if (!back_dc_ || !bitmap) return;
    // The bitmap selected before (the DC's own or the previous frame's) is released here.
    SelectObject(back_dc_.get(), bitmap.get());
    back_bitmap_ = std::move(bitmap);
    back_size_ = size;
  }

  HDC dc = back_dc_.get();
  RECT area{0, 0, size.cx, size.cy};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ previous_font = SelectObject(dc, font_ ? font_.get() : GetStockObject(DEFAULT_GUI_FONT));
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
  const size_t fitting = static_cast<size_t>(std::max<LONG>(0, (size.cy - y) / line_height));
  const size_t first = lines.size() > fitting ? lines.size() - fitting : 0;
  for (size_t i = first; i < lines.size(); ++i, y += line_height) {
    TextOutW(dc, 8, y, lines[i].c_str(), static_cast<int>(lines[i].size()));
  }
  SelectObject(dc, previous_font);

  InvalidateRect(hwnd_, nullptr, FALSE);
  TestControls::Instance().CountFrame();
  if (engine_ != nullptr) engine_->OnFrameDrawn();
}

void ViewWindow::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd_, &paint);
  if (back_dc_) {
    BitBlt(dc, 0, 0, back_size_.cx, back_size_.cy, back_dc_.get(), 0, 0, SRCCOPY);
  } else {
    FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  EndPaint(hwnd_, &paint);
}

}  // namespace embedding
