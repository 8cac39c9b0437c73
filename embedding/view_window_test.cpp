// What the view shows of a peer's run, read from the painted frame through the stand-in's
// testing export and from a screenshot of the window on the (virtual) display.

#include "embedding/view_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "embedding/flutter_windows_testing.h"
#include "embedding/screenshot.h"
#include "embedding/test_bundle.h"
#include "embedding/test_loop.h"
#include "flutter/engine_project.h"
#include "flutter/flutter_view_controller.h"
#include "host/private_current_user.h"
#include "host/scoped_registry_value.h"
#include "win32/unique_ui_handles.h"
#include "win32/windows_constants.h"

namespace embedding {
namespace {

constexpr wchar_t kWindowClass[] = L"VIEW_WINDOW_TEST_TOP_LEVEL";
constexpr int kMargin = 8;
// A channel named as the Firebase channels are, shown in full.
constexpr char kLongChannel[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.initializeCore";

// A piece of text of the painted frame.
struct PaintedSpan {
  std::string kind;
  int left = 0;
  int top = 0;
  int right = 0;
  std::string text;
};

struct PaintedFrame {
  int width = 0;
  int height = 0;
  std::vector<PaintedSpan> spans;

  const PaintedSpan* Find(const std::string& kind, const std::string& start) const {
    for (const PaintedSpan& span : spans) {
      if (span.kind == kind && span.text.rfind(start, 0) == 0) return &span;
    }
    return nullptr;
  }
};

PaintedFrame LastFrame() {
  std::vector<char> buffer(FlutterDesktopTestingCopyViewLayout(nullptr, 0) + 1);
  FlutterDesktopTestingCopyViewLayout(buffer.data(), buffer.size());
  PaintedFrame frame;
  std::istringstream lines(buffer.data());
  std::string line;
  if (std::getline(lines, line)) {
    std::istringstream header(line);
    std::string word;  // "view"
    header >> word >> frame.width >> frame.height;
  }
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    PaintedSpan span;
    fields >> span.kind >> span.left >> span.top >> span.right;
    fields.get();  // the blank before the text
    std::getline(fields, span.text);
    frame.spans.push_back(span);
  }
  return frame;
}

// Whether the screenshot holds, within the box, a pixel of a colour in which `channel` (0
// red, 1 green) stands out clearly from the other two: what a coloured verdict leaves, and
// neither grey text nor the background does.
bool HasTintedPixel(const Screenshot& shot, const PaintedSpan& span, int line_height, int channel) {
  for (int y = span.top; y < std::min(span.top + line_height, shot.height()); ++y) {
    for (int x = span.left; x < std::min(span.right, shot.width()); ++x) {
      const COLORREF colour = shot.Pixel(x, y);
      const int red = GetRValue(colour);
      const int green = GetGValue(colour);
      const int blue = GetBValue(colour);
      const int own = channel == 0 ? red : green;
      const int other = channel == 0 ? std::max(green, blue) : std::max(red, blue);
      if (own - other >= 50) return true;
    }
  }
  return false;
}

// The view reads the theme, and the tests set it, in a private copy of the user's settings.
class ViewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(private_user_.active());
    FlutterDesktopTestingReset();
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kWindowClass;
    RegisterClassW(&window_class);
  }

  // Plays `script` in a view that fills a shown top-level window of the given client size.
  void Play(const std::string& script, int width, int height) {
    bundle_ = std::make_unique<TestBundle>(script);
    RECT outer{0, 0, width, height};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    window_.reset(CreateWindowExW(0, kWindowClass, L"Сериал Тилборн", WS_OVERLAPPEDWINDOW, 10, 10,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window_);
    controller_ = std::make_unique<flutter::FlutterViewController>(
        width, height, flutter::EngineProject(bundle_->data_folder()));
    ASSERT_NE(controller_->view(), nullptr);
    view_ = controller_->view()->GetNativeWindow();
    SetParent(view_, window_.get());
    MoveWindow(view_, 0, 0, width, height, TRUE);
    ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
    for (const char* channel : {"test/echo", kLongChannel}) {
      controller_->engine()->messenger()->SetMessageHandler(
          channel, [](const uint8_t* message, size_t size, flutter::BinaryReply reply) {
            reply(message, size);
          });
    }
  }

  void TearDown() override {
    controller_.reset();
    window_.reset();
    bundle_.reset();
    UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr));
  }

  void PlayAndCheckReport(const wchar_t* picture);

  PrivateCurrentUser private_user_;
  std::unique_ptr<TestBundle> bundle_;
  win32::UniqueWindow window_;
  std::unique_ptr<flutter::FlutterViewController> controller_;
  HWND view_ = nullptr;
};

// Plays a script with a 500-character reply, a held and a failed expect and an unreadable line
// in a 700 x 420 view, then checks what the last frame showed and what a screenshot of it,
// saved beside the test as `picture`, holds. Light or dark as the system's theme says.
void ViewWindowTest::PlayAndCheckReport(const wchar_t* picture) {
  // A reply of 500 characters in the notation, with blanks and commas to wrap at.
  std::string words;
  for (int i = 0; words.size() < 498; ++i) words += "word " + std::to_string(i) + ", ";
  const std::string reply = "\"" + words.substr(0, 498) + "\"";
  ASSERT_EQ(reply.size(), 500u);
  const std::string script = "send test/echo " + reply + "\n" + "expect " + reply + "\n" + "send " +
                             kLongChannel +
                             " [1, \"Тилборн\"]\n"
                             "expect [1, \"Тилборн\", true]\n"
                             "bogus\n"
                             "send no.such.channel -\n";
  Play(script, 700, 420);
  if (HasFatalFailure()) return;
  const std::string summary = "6 steps: 1 expect held, 1 failed, 1 error";
  ASSERT_TRUE(PumpUntil([&] { return LastFrame().Find("summary", summary) != nullptr; }))
      << "the last frame:\n"
      << LastFrame().spans.size();
  // A little longer, so that the display shows the last frame too.
  PumpUntil([] { return false; }, 300);

  const PaintedFrame frame = LastFrame();
  // Saved first, so that a failing check can be looked at.
  const Screenshot shot = Screenshot::Take(view_);
  ASSERT_FALSE(shot.empty());
  const std::wstring path = ExecutableFolder() + L"\\" + picture;
  EXPECT_TRUE(shot.SavePng(path));
  std::printf("screenshot: %ls\n", path.c_str());
  EXPECT_EQ(frame.width, 700);
  EXPECT_EQ(frame.height, 420);
  std::string reply_rows;
  bool in_reply = false;
  for (const PaintedSpan& span : frame.spans) {
    SCOPED_TRACE(span.kind + " " + span.text);
    EXPECT_GE(span.left, kMargin);
    EXPECT_LE(span.right, frame.width - kMargin) << "runs past the edge";
    EXPECT_LT(span.top, frame.height);
    // The rows of the first reply, up to the verdict under them.
    if (span.text.rfind("reply  ", 0) == 0 && reply_rows.empty()) in_reply = true;
    if (span.kind != "plain") in_reply = false;
    if (in_reply) reply_rows += span.text;
  }
  // Wrapped onto rows, and whole.
  EXPECT_EQ(reply_rows, "reply  " + reply);
  EXPECT_NE(frame.Find("title", "Сериал Тилборн"), nullptr);
  EXPECT_NE(frame.Find("plain", "line 1  send test/echo  \"word 0, "), nullptr);
  // Channels by their full names, as a script sends on them.
  EXPECT_NE(frame.Find("plain", std::string("line 3  send ") + kLongChannel), nullptr);
  EXPECT_NE(frame.Find("plain", "line 6  send no.such.channel  -"), nullptr);
  EXPECT_NE(frame.Find("plain", "reply  -  (nothing handles this channel)"), nullptr);
  const PaintedSpan* held = frame.Find("held", "line 2  expect held");
  const PaintedSpan* failed = frame.Find("failed", "line 4  expect FAILED");
  const PaintedSpan* got = frame.Find("failed", "got [1, \"Тилборн\"]");
  const PaintedSpan* want = frame.Find("failed", "want [1, \"Тилборн\", true]");
  const PaintedSpan* error = frame.Find("failed", "line 5  error: unknown step: bogus");
  ASSERT_NE(held, nullptr);
  ASSERT_NE(failed, nullptr);
  ASSERT_NE(got, nullptr);
  ASSERT_NE(want, nullptr);
  EXPECT_NE(error, nullptr);
  // Side by side: one row, want to the right of got.
  EXPECT_EQ(got->top, want->top);
  EXPECT_GT(want->left, got->right);

  const int line_height = got->top - failed->top;
  ASSERT_GT(line_height, 0);
  // The verdicts are coloured (green held, red failed), the ordinary rows are not, and the
  // margin at the right edge is bare.
  EXPECT_TRUE(HasTintedPixel(shot, *held, line_height, 1));
  EXPECT_TRUE(HasTintedPixel(shot, *failed, line_height, 0));
  EXPECT_TRUE(HasTintedPixel(shot, *want, line_height, 0));
  const PaintedSpan* sent = frame.Find("plain", "line 1  send");
  ASSERT_NE(sent, nullptr);
  EXPECT_FALSE(HasTintedPixel(shot, *sent, line_height, 0));
  EXPECT_FALSE(HasTintedPixel(shot, *sent, line_height, 1));
  const COLORREF background = shot.Pixel(shot.width() - 1, shot.height() - 1);
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = shot.width() - kMargin + 1; x < shot.width(); ++x) {
      ASSERT_EQ(shot.Pixel(x, y), background) << "at " << x << ", " << y;
    }
  }
}

TEST_F(ViewWindowTest, EachStepShowsWholeWithItsVerdictInTheLightTheme) {
  ScopedRegistryValue theme(win32::kThemeKey, win32::kLightThemeValue);
  ASSERT_TRUE(theme.SetDword(1));
  PlayAndCheckReport(L"view_window_test_light.png");
  const COLORREF background = Screenshot::Take(view_).Pixel(1, 1);
  EXPECT_EQ(background, RGB(0xff, 0xff, 0xff));
}

TEST_F(ViewWindowTest, EachStepShowsWholeWithItsVerdictInTheDarkTheme) {
  ScopedRegistryValue theme(win32::kThemeKey, win32::kLightThemeValue);
  ASSERT_TRUE(theme.SetDword(0));
  PlayAndCheckReport(L"view_window_test_dark.png");
  const COLORREF background = Screenshot::Take(view_).Pixel(1, 1);
  EXPECT_LT(GetRValue(background) + GetGValue(background) + GetBValue(background), 3 * 0x40);
}

TEST_F(ViewWindowTest, TheRowsFollowTheNewestEntryAndTheWheelScrollsBack) {
  std::string script;
  for (int i = 0; i < 30; ++i)
    script += "send test/echo " + std::to_string(i) + "\nexpect " + std::to_string(i) + "\n";
  Play(script, 500, 200);
  ASSERT_FALSE(HasFatalFailure());
  const std::string summary = "60 steps: 30 expects held, 0 failed, 0 errors";
  ASSERT_TRUE(PumpUntil([&] { return LastFrame().Find("summary", summary) != nullptr; }));
  PaintedFrame frame = LastFrame();
  EXPECT_NE(frame.Find("held", "line 60  expect held"), nullptr);
  EXPECT_EQ(frame.Find("plain", "line 1  send"), nullptr);
  EXPECT_EQ(frame.Find("muted", "..."), nullptr);

  // Far up: the oldest entry, and a last row that says newer ones lie below; the summary stays.
  SendMessageW(view_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA * 100), 0);
  ASSERT_TRUE(PumpUntil([] { return LastFrame().Find("plain", "line 1  send") != nullptr; }));
  frame = LastFrame();
  EXPECT_NE(frame.Find("summary", summary), nullptr);
  EXPECT_NE(frame.Find("muted", "... "), nullptr);
  EXPECT_EQ(frame.Find("held", "line 60  expect held"), nullptr);

  // And back down to the newest.
  SendMessageW(view_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA * 100)), 0);
  ASSERT_TRUE(
      PumpUntil([] { return LastFrame().Find("held", "line 60  expect held") != nullptr; }));
  EXPECT_EQ(LastFrame().Find("muted", "..."), nullptr);
}

}  // namespace
}  // namespace embedding
