#include "host/flutter_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "embedding/flutter_windows_testing.h"
#include "embedding/test_bundle.h"
#include "embedding/test_loop.h"
#include "flutter/engine_project.h"
#include "host/private_current_user.h"
#include "host/win32_calls.h"
#include "testing/test_temporary_file.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr wchar_t kTitle[] = L"Сериал Тилборн";
constexpr LogicalPoint kOrigin{10, 10};
constexpr LogicalSize kSize{1180, 700};

// The registrar names of the host's plugins, in registration order.
const std::vector<std::string> kRegistrarNames = {"FileSelectorWindows",
                                                  "FirebaseCorePluginCApi",
                                                  "FlutterWebRTCPlugin",
                                                  "FvpPluginCApi",
                                                  "MediaKitLibsWindowsAudioPluginCApi",
                                                  "PermissionHandlerWindowsPlugin",
                                                  "UrlLauncherWindows"};

using ::embedding::PumpUntil;

std::vector<std::string> EventLog() { return embedding::EventLogLines(); }

// A text shorter than the prefix is no match and no error: compare() clamps the count to what is
// there, so "reg" against "registrar " compares three characters with ten and differs.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Runs the message loop for `duration_ms`.
void Pump(DWORD duration_ms) {
  // The condition never holds, so the wait runs its full time and its result carries no
  // information.
  PumpUntil([] { return false; }, duration_ms);
}

RECT ClientArea(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client;
}

// The child's rectangle in its parent's client coordinates.
RECT ChildBounds(HWND child) {
  RECT bounds{};
  GetWindowRect(child, &bounds);
  // The rectangle is passed as two points, so both corners move from screen to client coordinates.
  // A child at (18, 41)-(1198, 741) whose parent's client area starts at (18, 41) becomes (0,
  // 0)-(1180, 700), which compares directly with ClientArea().
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// What the C runtime's standard error received while it lived.
class CapturedStandardError {
 public:
  CapturedStandardError() {
    std::fflush(stderr);
    saved_ = _dup(_fileno(stderr));
    file_ = tilborn_testing::OpenTemporaryFile();
    _dup2(_fileno(file_), _fileno(stderr));
  }
  ~CapturedStandardError() { Restore(); }

  // Ends the capture before reading, so that buffered text reaches the file; what is written to
  // standard error afterwards goes to the original target again.
  std::string Text() {
    Restore();
    std::string text;
    // The writes left the file position at the end, so reading has to start over from the
    // beginning.
    std::rewind(file_);
    char buffer[256];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file_)) > 0) {
      text.append(buffer, read);
    }
    return text;
  }

 private:
  // Puts the original descriptor back once: saved_ at -1 marks it done, so the destructor has
  // nothing left to do after Text().
  void Restore() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      _dup2(saved_, _fileno(stderr));
      _close(saved_);
      saved_ = -1;
    }
  }

  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

// The windows read the theme from a private copy of the user's settings.
class FlutterWindowTest : public ::testing::Test {
 protected:
  FlutterWindowTest() {
    FlutterDesktopTestingReset();
    // Records the code instead of posting WM_QUIT. The log is copied at this very moment, so it
    // holds only what happened before the quit.
    calls_.calls().post_quit_message = [this](int exit_code) {
      quit_codes.push_back(exit_code);
      event_log_at_quit = EventLog();
    };
    calls_.calls().def_window_proc = [this](HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
      // Recorded and then still passed on, so the window behaves as usual.
      default_messages.push_back(message);
      return DefWindowProcW(window, message, wparam, lparam);
    };
  }
  ~FlutterWindowTest() override { FlutterDesktopTestingReset(); }
  // Checked here because ASSERT macros cannot be used in a constructor; a failure at this point
  // keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(private_user_.active()); }

  // A project over a bundle whose peer does nothing.
  flutter::EngineProject Project() { return flutter::EngineProject(bundle_.data_folder()); }

  std::vector<int> quit_codes;
  std::vector<std::string> event_log_at_quit;
  std::vector<UINT> default_messages;

 private:
  PrivateCurrentUser private_user_;
  embedding::TestBundle bundle_{"# no steps\n"};
  // Declared last and so destroyed first, while the vectors that its functions write to still
  // exist.
  ScopedWin32Calls calls_;
};

TEST_F(FlutterWindowTest, StaysHiddenUntilTheNextFrameShowsItOnce) {
  FlutterWindow window(Project());
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  const HWND handle = window.NativeHandle();
  EXPECT_FALSE(IsWindowVisible(handle));

  // The view is embedded at once: a child filling the client area, with the focus.
  const HWND view = GetWindow(handle, GW_CHILD);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(GetParent(view), handle);
  EXPECT_TRUE(SameRect(ChildBounds(view), ClientArea(handle)));
  EXPECT_EQ(GetFocus(), view);

  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(handle) != FALSE; }));
  EXPECT_FALSE(IsIconic(handle));
  EXPECT_FALSE(IsZoomed(handle));

  // Later frames (here after a resize) do not show the window again.
  ShowWindow(handle, SW_HIDE);
  // Taken before the resize, so that the wait below ends only on a newer frame.
  const int frames = FlutterDesktopTestingFrameCount();
  SetWindowPos(handle, nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(PumpUntil([&] { return FlutterDesktopTestingFrameCount() > frames; }));
  // The absence of an event needs time to prove: a second showing that trails the frame gets 100
  // ms to appear.
  Pump(100);
  EXPECT_FALSE(IsWindowVisible(handle));
  EXPECT_TRUE(SameRect(ChildBounds(view), ClientArea(handle)));
}

TEST_F(FlutterWindowTest, RegistersTheSevenPluginsInTableOrder) {
  FlutterWindow window(Project());
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  const std::vector<std::string> log = EventLog();

  // Each lookup is followed by its plugin's own registration (a stand-in installs its
  // channel, the Firebase core plugin its channels) before the next lookup.
  std::vector<std::string> looked_up;
  // Runs parallel to looked_up: entry i holds the channels installed between lookup i and the next
  // one.
  std::vector<std::vector<std::string>> installed_after;
  for (const std::string& line : log) {
    if (StartsWith(line, "registrar ")) {
      // Drops the 10 characters of "registrar ", so "registrar FvpPluginCApi" leaves
      // "FvpPluginCApi"; the 8 below are those of "handler ".
      looked_up.push_back(line.substr(10));
      installed_after.emplace_back();
    } else if (StartsWith(line, "handler ")) {
      // Also guards back() below, which must not be called on an empty vector.
      ASSERT_FALSE(looked_up.empty()) << "a channel installed before any lookup: " << line;
      installed_after.back().push_back(line.substr(8));
    }
  }
  // Fatal on a mismatch, because the loop below indexes installed_after by the rows of
  // kRegistrarNames.
  ASSERT_EQ(looked_up, kRegistrarNames);
  for (size_t row = 0; row < kRegistrarNames.size(); ++row) {
    SCOPED_TRACE(kRegistrarNames[row]);
    if (kRegistrarNames[row] == "FirebaseCorePluginCApi") {
      const std::string prefix = "dev.flutter.pigeon.firebase_core_platform_interface.";
      EXPECT_THAT(installed_after[row],
                  ::testing::UnorderedElementsAre(
                      prefix + "FirebaseCoreHostApi.initializeApp",
                      prefix + "FirebaseCoreHostApi.initializeCore",
                      prefix + "FirebaseCoreHostApi.optionsFromResource",
                      prefix + "FirebaseAppHostApi.setAutomaticDataCollectionEnabled",
                      prefix + "FirebaseAppHostApi.setAutomaticResourceManagementEnabled",
                      prefix + "FirebaseAppHostApi.delete"));
    } else {
      EXPECT_THAT(installed_after[row], ElementsAre("tilborn.standin/" + kRegistrarNames[row]));
    }
  }
}

TEST_F(FlutterWindowTest, FailedViewLeavesTheWindowHiddenAndEmpty) {
  embedding::TestBundle unusable("# no steps\n", embedding::TestBundle::Parts{false, true});
  FlutterWindow window{flutter::EngineProject(unusable.data_folder())};
  CapturedStandardError error;
  EXPECT_FALSE(window.Open(kTitle, kOrigin, kSize));
  EXPECT_EQ(error.Text(), "Failed to create view controller.\n");

  const HWND handle = window.NativeHandle();
  // A failed Open() still leaves a native window behind, which is what the checks below look at.
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GetWindow(handle, GW_CHILD), nullptr);
  for (const std::string& line : EventLog()) {
    EXPECT_FALSE(StartsWith(line, "registrar ")) << line;
  }
  // AfterCreate() returned before it set the next-frame callback, so pumping must not reveal the
  // window.
  Pump(200);
  EXPECT_FALSE(IsWindowVisible(handle));
}

TEST_F(FlutterWindowTest, MessageClaimedByTheEngineSkipsTheWindowsOwnHandling) {
  FlutterWindow window(Project());
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  const HWND handle = window.NativeHandle();
  RECT before{};
  GetWindowRect(handle, &before);
  RECT suggested{100, 100, 700, 500};

  // The two answers differ from each other and from 0, so each result shows that it came from its
  // own claim.
  FlutterDesktopTestingClaimTopLevelMessage(WM_DPICHANGED, 42);
  FlutterDesktopTestingClaimTopLevelMessage(WM_CLOSE, 7);
  EXPECT_EQ(SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(120, 120),
                         reinterpret_cast<LPARAM>(&suggested)),
            42);
  EXPECT_EQ(SendMessageW(handle, WM_CLOSE, 0, 0), 7);

  RECT after{};
  GetWindowRect(handle, &after);
  // The suggested rectangle is 600 by 400 at (100, 100); a window that had followed it would no
  // longer match.
  EXPECT_TRUE(SameRect(after, before));
  EXPECT_TRUE(IsWindow(handle));
  EXPECT_THAT(default_messages, ::testing::Not(::testing::Contains(static_cast<UINT>(WM_CLOSE))));
}

TEST_F(FlutterWindowTest, FontChangeReloadsFontsAndGetsDefaultProcessing) {
  FlutterWindow window(Project());
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  // Opening the window has already sent messages through default processing; only those from here
  // on count.
  default_messages.clear();

  // A message sent to a window of the same thread is handled before the call returns, so no
  // pumping is needed.
  EXPECT_EQ(SendMessageW(window.NativeHandle(), WM_FONTCHANGE, 0, 0), 0);
  EXPECT_EQ(FlutterDesktopTestingFontReloadCount(), 1);
  EXPECT_THAT(default_messages, ElementsAre(static_cast<UINT>(WM_FONTCHANGE)));
}

TEST_F(FlutterWindowTest, ClosingEndsTheEngineBeforeTheQuitMessage) {
  FlutterWindow window(Project());
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  window.SetQuitWhenClosed(true);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(window.NativeHandle()) != FALSE; }));

  SendMessageW(window.NativeHandle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(window.NativeHandle(), nullptr);
  EXPECT_THAT(quit_codes, ElementsAre(0));
  // Looked up in the copy made inside the quit call: an engine that ended only afterwards would be
  // missing from it.
  EXPECT_THAT(event_log_at_quit, ::testing::Contains("engine-ended"));
  // The registrars ended with the engine, the Firebase core plugin's among them.
  EXPECT_THAT(event_log_at_quit, ::testing::Contains("registrar-ended FirebaseCorePluginCApi"));
}

}  // namespace
