#include "embedding/view_window.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "embedding/engine.h"
#include "embedding/report_layout.h"
#include "embedding/test_controls.h"
#include "win32/scoped_select_object.h"
#include "win32/utf_conversion.h"
#include "win32/window_binding.h"
#include "win32/windows_constants.h"

// The module's own image, under the name the linker gives it.
extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier): linker's name

namespace embedding {

namespace {

constexpr wchar_t kViewClass[] = L"TILBORN_STANDIN_FLUTTER_VIEW";
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr UINT kTurnMessage = WM_APP + 2;
constexpr UINT kTasksMessage = WM_APP + 3;
constexpr UINT_PTR kTurnTimer = 1;
constexpr int kMargin = 8;
constexpr int kWheelRows = 3;  // rows a notch of the mouse wheel scrolls
// More than the view ever holds; keeps a flood of wheel messages from overflowing the count.
constexpr int kMostRowsBack = 1 << 20;

HINSTANCE ModuleInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

win32::UniqueFont MessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    return win32::UniqueFont(CreateFontIndirectW(&metrics.lfMessageFont));
  }
  return win32::UniqueFont();
}

// The colours of a frame. Each text colour has a contrast of at least 6:1 against its
// background, so that a verdict reads in either theme.
struct Palette {
  COLORREF background;
  COLORREF text;
  COLORREF muted;
  COLORREF held;
  COLORREF failed;
};

constexpr Palette kLightPalette{RGB(0xff, 0xff, 0xff), RGB(0x20, 0x20, 0x20), RGB(0x5c, 0x5c, 0x5c),
                                RGB(0x0b, 0x6a, 0x0b), RGB(0xb0, 0x1e, 0x1e)};
constexpr Palette kDarkPalette{RGB(0x1e, 0x1e, 0x1e), RGB(0xe6, 0xe6, 0xe6), RGB(0xa6, 0xa6, 0xa6),
                               RGB(0x7c, 0xd6, 0x7c), RGB(0xff, 0x8a, 0x80)};

// The system's theme for applications; light when it says nothing readable.
const Palette& ThemePalette() {
  DWORD light_theme = 1;
  DWORD size = sizeof(light_theme);
  if (RegGetValueW(HKEY_CURRENT_USER, win32::kThemeKey, win32::kLightThemeValue, RRF_RT_REG_DWORD,
                   nullptr, &light_theme, &size) != ERROR_SUCCESS) {
    return kLightPalette;
  }
  return light_theme == 0 ? kDarkPalette : kLightPalette;
}

COLORREF StyleColour(const Palette& palette, LaidOutSpan::Style style) {
  switch (style) {
    case LaidOutSpan::Style::kPlain:
      break;
    case LaidOutSpan::Style::kMuted:
      return palette.muted;
    case LaidOutSpan::Style::kHeld:
      return palette.held;
    case LaidOutSpan::Style::kFailed:
      return palette.failed;
  }
  return palette.text;
}

const char* StyleName(LaidOutSpan::Style style) {
  switch (style) {
    case LaidOutSpan::Style::kPlain:
      break;
    case LaidOutSpan::Style::kMuted:
      return "muted";
    case LaidOutSpan::Style::kHeld:
      return "held";
    case LaidOutSpan::Style::kFailed:
      return "failed";
  }
  return "plain";
}

// Draws text in one colour and adds its line to the layout that tests read.
class FramePainter {
 public:
  explicit FramePainter(HDC dc) : dc_(dc) {}

  int Width(std::string_view text) const {
    const std::wstring wide = win32::Utf8ToUtf16ReplacingInvalid(text);
    SIZE size{};
    GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
  }

  void Draw(const char* kind, COLORREF colour, int left, int top, std::string_view text) {
    const std::wstring wide = win32::Utf8ToUtf16ReplacingInvalid(text);
    SetTextColor(dc_, colour);
    TextOutW(dc_, left, top, wide.c_str(), static_cast<int>(wide.size()));
    SIZE size{};
    GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
    layout_ += std::string(kind) + " " + std::to_string(left) + " " + std::to_string(top) + " " +
               std::to_string(left + size.cx) + " " + std::string(text) + "\n";
  }

  std::string& layout() { return layout_; }

 private:
  HDC dc_;
  std::string layout_;
};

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
  HWND child = win32::WindowBinding<ViewWindow>::Create(
      view.get(), 0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width, height,
      HWND_MESSAGE, ModuleInstance());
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

void ViewWindow::AddItem(const ReportItem& item) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    report_.Add(item);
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
    case WM_MOUSEWHEEL:
      Scroll(GET_WHEEL_DELTA_WPARAM(wparam));
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting covers every pixel
    default:
      break;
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

void ViewWindow::Scroll(int wheel_delta) {
  // Up shows older rows; the painting keeps the count within the rows there are.
  rows_back_ = std::clamp(rows_back_ + wheel_delta * kWheelRows / WHEEL_DELTA, 0, kMostRowsBack);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// The title of the top-level window and the run's summary, which always stay in view, then
// the newest rows of the report that fit below them.
void ViewWindow::DrawReport(HDC dc, const RECT& client) {
  // Selected only while the text is drawn, so that the paint's device context gives the
  // font back before a reload deletes it.
  const win32::ScopedSelectObject font(dc, font_ ? font_.get() : GetStockObject(DEFAULT_GUI_FONT));
  const Palette& palette = ThemePalette();
  SetDCBrushColor(dc, palette.background);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  FramePainter painter(dc);
  painter.layout() =
      "view " + std::to_string(client.right) + " " + std::to_string(client.bottom) + "\n";

  wchar_t title[256] = L"";
  HWND root = GetAncestor(hwnd_, GA_ROOT);
  if (root != nullptr) GetWindowTextW(root, title, 256);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int line_height = std::max<int>(metrics.tmHeight + metrics.tmExternalLeading, 1);
  int y = kMargin;
  painter.Draw("title", palette.text, kMargin, y, win32::Utf16ToUtf8ReplacingInvalid(title));
  y += line_height * 3 / 2;

  const ReportLayout layout(client.right, kMargin,
                            [&painter](std::string_view text) { return painter.Width(text); });
  std::vector<LaidOutRow> rows;  // the newest rows, as many as may be shown, oldest first
  std::string summary;
  const int visible =
      std::max(0, (static_cast<int>(client.bottom) - y - line_height * 2) / line_height);
  {
    std::lock_guard<std::mutex> guard(mutex_);
    summary = report_.Summary();
    // Laid out from the newest entry back, only as far as the view and its scrolling reach.
    const size_t wanted = static_cast<size_t>(visible) + static_cast<size_t>(rows_back_);
    for (auto entry = report_.entries().rbegin();
         entry != report_.entries().rend() && rows.size() < wanted; ++entry) {
      std::vector<LaidOutRow> entry_rows = layout.LayOut(*entry);
      rows.insert(rows.begin(), entry_rows.begin(), entry_rows.end());
    }
  }
  painter.Draw("summary", palette.text, kMargin, y, summary);
  y += line_height;
  const RECT rule{kMargin, y + line_height / 4, client.right - kMargin, y + line_height / 4 + 1};
  SetDCBrushColor(dc, palette.muted);
  FillRect(dc, &rule, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  y += line_height / 2;

  // Scrolled back, the last row says that newer rows lie below, so that the oldest row is
  // reached when the view is scrolled back by one row more than the rows that do not fit.
  const int total = static_cast<int>(rows.size());
  rows_back_ = visible > 1 && total > visible ? std::min(rows_back_, total - visible + 1) : 0;
  const int end = total - rows_back_;
  const int shown = rows_back_ > 0 ? visible - 1 : visible;
  for (int i = std::max(0, end - shown); i < end; ++i, y += line_height) {
    for (const LaidOutSpan& span : rows[static_cast<size_t>(i)].spans) {
      painter.Draw(StyleName(span.style), StyleColour(palette, span.style), span.left, y,
                   span.text);
    }
  }
  if (rows_back_ > 0) {
    painter.Draw("muted", palette.muted, kMargin, y,
                 "... " + std::to_string(rows_back_) + " newer rows below (mouse wheel down)");
  }
  TestControls::Instance().SetViewLayout(painter.layout());
}

void ViewWindow::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd_, &paint);
  RECT client{};
  GetClientRect(hwnd_, &client);
  DrawReport(dc, client);
  EndPaint(hwnd_, &paint);
}

}  // namespace embedding
