/*
 * Opens real native windows through Win32Window and checks what the object, the system and the
 * user would see of them. RecordingWindow notes the hooks and messages that reach the object,
 * while the fixture swaps a few Win32 calls for recorders, so a test compares both sides of the
 * same event. SendMessageW from the test's thread runs the window procedure before it returns;
 * posted messages and those of other threads need PumpPending or PumpUntil. The recorders keep
 * adding up through a test, so tests clear them after the setup whose entries they don't want to
 * count. Plain callbacks such as the timer, the hook and the scaling function find their data
 * through file-scope pointers, which must be set before the callback can run.
 */
#include "host/win32_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/private_current_user.h"
#include "host/scoped_registry_value.h"
#include "host/win32_calls.h"
#include "win32/windows_constants.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Must equal the name under which the host registers its class: the tests look it up, occupy it
// beforehand and create a window of it directly.
constexpr wchar_t kClassName[] = L"FLUTTER_RUNNER_WIN32_WINDOW";
// Text outside ASCII, so comparing the title after Open also covers such characters.
constexpr wchar_t kTitle[] = L"Сериал Тилборн";
constexpr LogicalPoint kOrigin{10, 10};
constexpr LogicalSize kSize{1180, 700};

// Asks for the class of this program's module. The lookup needs cbSize filled in, and its result
// is the answer; the returned details are ignored.
bool ClassRegistered() {
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  return GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &info) != FALSE;
}

// The outer rectangle in screen coordinates. The result of the call is not checked: for a window
// that is gone the rectangle stays all zero.
RECT WindowBounds(HWND window) {
  RECT bounds{};
  GetWindowRect(window, &bounds);
  return bounds;
}

RECT ClientArea(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client;
}

// The child's rectangle in its parent's client coordinates.
RECT ChildBounds(HWND child) {
  RECT bounds = WindowBounds(child);
  // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen
  // coordinates in one call.
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// RECT has no comparison operator, so the tests compare this text instead, and a failure prints
// readable numbers: {10, 10, 1190, 710} becomes "10,10,1190,710".
std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// A window that records its hooks and the messages that reach it.
class RecordingWindow : public Win32Window {
 public:
  // What AfterCreate returns; set it to false before Open to make Open fail after the native
  // window exists.
  bool after_create_result = true;
  int after_create_calls = 0;
  int before_destroy_calls = 0;
  std::vector<UINT> messages;
  std::vector<UINT> position_flags;  // of every WM_WINDOWPOSCHANGING
  // At every BeforeDestroy: whether the object had a native window that still existed.
  std::vector<bool> window_at_before_destroy;

 protected:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override {
    // Recorded before the base handles it, so messages that the handling itself causes come later
    // in the list and the order is that of arrival.
    messages.push_back(message);
    if (message == WM_WINDOWPOSCHANGING) {
      // For this message lparam points to a WINDOWPOS that is valid only during the call, so the
      // flags are copied out now.
      position_flags.push_back(reinterpret_cast<const WINDOWPOS*>(lparam)->flags);
    }
    return Win32Window::HandleMessage(window, message, wparam, lparam);
  }
  bool AfterCreate() override {
    ++after_create_calls;
    return after_create_result;
  }
  void BeforeDestroy() override {
    ++before_destroy_calls;
    // False both when there was no window yet and inside WM_DESTROY, where the handle is already
    // cleared; true only when TearDown calls while the window is still whole.
    window_at_before_destroy.push_back(NativeHandle() != nullptr && IsWindow(NativeHandle()));
  }
};

// The arguments of one call to default processing. A pointer in lparam may be dead once the call
// is over, so compare it but don't follow it.
struct DefaultCall {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// One request to set a window attribute; value is -1 when the data did not have the size of a
// BOOL.
struct AttributeCall {
  HWND window;
  DWORD attribute;
  BOOL value;
  DWORD size;
};

// Records the quit messages and dark-mode attributes that the window code asks for. The theme
// the windows read, and the one the tests set, is that of a private copy of the user's
// settings.
class Win32WindowTest : public ::testing::Test {
 protected:
  // The replacements capture this and write into the vectors below. Those are declared before
  // calls_ and so are destroyed after it.
  Win32WindowTest() {
    // The request ends here: no WM_QUIT enters the queue of the test's thread.
    calls_.calls().post_quit_message = [this](int exit_code) { quit_codes.push_back(exit_code); };
    calls_.calls().dwm_set_window_attribute = [this](HWND window, DWORD attribute, const void* data,
                                                     DWORD size) {
      // Neither TRUE nor FALSE, so data of the wrong size cannot pass for a valid setting in a
      // later comparison.
      BOOL value = -1;
      if (size == sizeof(value)) {
        std::memcpy(&value, data, sizeof(value));
      }
      attribute_calls.push_back({window, attribute, value, size});
      return S_OK;
    };
    calls_.calls().unregister_class = [this](const wchar_t* class_name, HINSTANCE module) {
      // The name is copied into a string, so this recorder needs a real class name here, not a
      // class atom.
      unregistered_classes.push_back(class_name);
      // The real call still runs, because ClassRegistered and the following tests depend on the
      // class really going away.
      return UnregisterClassW(class_name, module);
    };
    calls_.calls().def_window_proc = [this](HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) -> LRESULT {
      // Recorded before the real call, which can cause further messages: default processing of
      // WM_CLOSE destroys the window and comes back here for WM_DESTROY.
      default_calls.push_back({window, message, wparam, lparam});
      // Application messages get a result of their own, to show that it is passed back.
      return message >= WM_APP ? kApplicationResult
                               : DefWindowProcW(window, message, wparam, lparam);
    };
  }

  // The default processing that the window passed `message` on to.
  std::vector<DefaultCall> DefaultCallsFor(UINT message) const {
    std::vector<DefaultCall> found;
    for (const DefaultCall& call : default_calls) {
      if (call.message == message) {
        found.push_back(call);
      }
    }
    return found;
  }

  // A window of another class to be embedded, made as the child of a hidden holder window.
  HWND MakeContent() {
    // The holder has no WS_VISIBLE, so it stays hidden. Call MakeContent once per test: holder_
    // keeps a single handle, and the destructor destroys just that one.
    holder_ = CreateWindowExW(0, L"STATIC", L"holder", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    // Parent, position and size all differ from what EmbedChild must produce, so a step it left
    // out would show.
    return CreateWindowExW(0, L"STATIC", L"content", WS_CHILD | WS_VISIBLE, 1, 2, 30, 40, holder_,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  }

  ~Win32WindowTest() override {
    // Destroys the content too if it is still the holder's child. Once embedded, it belongs to the
    // host window and ends with that one.
    if (holder_ != nullptr) {
      DestroyWindow(holder_);
    }
  }
  // The theme tests write to the user's settings, so no test body may run unless the private copy
  // is in place. The check sits in SetUp because a fatal assertion cannot be used in a
  // constructor.
  void SetUp() override { ASSERT_TRUE(private_user_.active()); }

  // Nonzero, so it can be told from the 0 that the window answers for messages it handles itself.
  static constexpr LRESULT kApplicationResult = 0x5EED;
  std::vector<int> quit_codes;
  std::vector<AttributeCall> attribute_calls;
  std::vector<DefaultCall> default_calls;
  std::vector<std::wstring> unregistered_classes;  // every UnregisterClassW asked for

 private:
  // Declared before calls_, so the private settings are in place first and are taken away last.
  PrivateCurrentUser private_user_;
  ScopedWin32Calls calls_;
  HWND holder_ = nullptr;
};

// The halves tell truncation from other roundings: 10 at 1.75 is 17.5 and must give 17, not 18,
// and -3 at 1.5 is -4.5 and must give -4, where rounding down would give -5. The scales are exact
// in binary, so no product is off by a tiny error.
TEST(ScaleLogicalTest, TruncatesTowardZero) {
  struct Case {
    int32_t value;
    double scale;
    int32_t expected;
  };
  const Case cases[] = {
      {10, 1.0, 10},   {1180, 1.25, 1475}, {700, 1.75, 1225}, {10, 1.75, 17}, {-5, 1.25, -6},
      {-7, 1.75, -12}, {0, 2.0, 0},        {1180, 2.0, 2360}, {3, 1.5, 4},    {-3, 1.5, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.scale));
    EXPECT_EQ(Win32Window::ScaleLogical(c.value, c.scale), c.expected);
  }
}

TEST_F(Win32WindowTest, OpenCreatesTheWindowHiddenAndRevealShowsIt) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  const HWND handle = window.NativeHandle();
  ASSERT_NE(handle, nullptr);

  EXPECT_EQ(Win32Window::OwnerOf(handle), &window);
  EXPECT_EQ(window.after_create_calls, 1);
  EXPECT_FALSE(IsWindowVisible(handle));
  wchar_t class_name[64] = {};
  GetClassNameW(handle, class_name, 64);
  EXPECT_STREQ(class_name, kClassName);
  wchar_t title[64] = {};
  GetWindowTextW(handle, title, 64);
  EXPECT_STREQ(title, kTitle);
  // WS_OVERLAPPEDWINDOW is several bits. The mask drops other bits that the system may add and
  // requires each of these to be set.
  EXPECT_EQ(GetWindowLongW(handle, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(GetParent(handle), nullptr);
  // The test program is not DPI-scaled (96), so the outer rectangle is the logical one, as
  // far as the desktop allows: creation limits a window to the largest size the user could
  // drag it to (on a 1024 x 768 desktop, narrower than 1180).
  const LONG width = (std::min)(LONG{1180}, static_cast<LONG>(GetSystemMetrics(SM_CXMAXTRACK)));
  const LONG height = (std::min)(LONG{700}, static_cast<LONG>(GetSystemMetrics(SM_CYMAXTRACK)));
  // RECT holds edges, not a size: where the desktop allows the full size, the expected right and
  // bottom are 10 + 1180 = 1190 and 10 + 700 = 710.
  EXPECT_EQ(Describe(WindowBounds(handle)), Describe(RECT{10, 10, 10 + width, 10 + height}));

  // Reveal reports the state before the call, so the first one returns false although the window
  // is visible afterwards, and the second returns true.
  EXPECT_FALSE(window.Reveal());
  EXPECT_TRUE(IsWindowVisible(handle));
  EXPECT_FALSE(IsIconic(handle));
  EXPECT_FALSE(IsZoomed(handle));
  EXPECT_TRUE(window.Reveal());
}

TEST_F(Win32WindowTest, FailingAfterCreateFailsOpenAndLeavesTheHiddenWindow) {
  RecordingWindow window;
  // Must be set before Open, which calls AfterCreate before it returns.
  window.after_create_result = false;
  EXPECT_FALSE(window.Open(kTitle, kOrigin, kSize));
  const HWND handle = window.NativeHandle();
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(IsWindow(handle));
  EXPECT_FALSE(IsWindowVisible(handle));

  // The failed Open kept the handle, which is how TearDown still finds the window and destroys it.
  window.TearDown();
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(window.NativeHandle(), nullptr);
}

// A procedure that refuses to create any window.
LRESULT CALLBACK RefuseCreation(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Answering FALSE to WM_NCCREATE makes CreateWindowExW give up and return null.
  return message == WM_NCCREATE ? FALSE : DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(Win32WindowTest, OpenFailsWithoutHooksWhenTheWindowCannotBeCreated) {
  // The class name is already taken by a class whose windows cannot be created: the
  // registration of the host's class fails unnoticed and the creation fails.
  WNDCLASSW taken{};
  taken.lpfnWndProc = RefuseCreation;
  taken.hInstance = GetModuleHandleW(nullptr);
  taken.lpszClassName = kClassName;
  ASSERT_NE(RegisterClassW(&taken), 0);
  // With the value 0 a created window would get the dark-mode attribute, so an empty
  // attribute_calls below shows that no theme was applied at all, not merely that there was
  // nothing to apply.
  ScopedRegistryValue theme(win32::kThemeKey, win32::kLightThemeValue);
  ASSERT_TRUE(theme.SetDword(0));
  {
    // The inner scope destroys the object before the class is looked up again.
    RecordingWindow window;
    EXPECT_FALSE(window.Open(kTitle, kOrigin, kSize));
    EXPECT_EQ(window.NativeHandle(), nullptr);
    EXPECT_EQ(window.after_create_calls, 0);
    // The object is bound by the host's own procedure during WM_NCCREATE. Here another procedure
    // answered that message, so nothing could reach the object.
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_TRUE(attribute_calls.empty());
  }
  // The last window object unregistered the class it believed to be its own.
  EXPECT_FALSE(ClassRegistered());
  // Cleans up if the expectation above failed: a class that refuses every window would otherwise
  // make the later tests in this process fail. If the class is already gone, the call merely
  // fails.
  UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
}

TEST_F(Win32WindowTest, TearDownEndsTheContentBeforeTheWindowAndUnregistersAfterTheLastObject) {
  // Every TearDown runs BeforeDestroy first, while the window still exists; the WM_DESTROY
  // of DestroyWindow clears the handle before it tears down again. Open starts with a
  // TearDown. The class goes with the last object: when its window is still open, once
  // inside that window's WM_DESTROY (which fails while the window exists) and once after it.
  enum class Step { kOpen, kTearDown, kUserClose };
  struct Case {
    const char* name;
    // Traced for "Open twice": the first Open's TearDown finds no window (false), the second
    // Open's TearDown finds one (true), and that window's WM_DESTROY finds the handle cleared
    // (false).
    std::vector<Step> steps;
    // At each BeforeDestroy: whether the object still had its native window.
    std::vector<bool> window_at_before_destroy;
    // 2 when the object dies with its window open, otherwise 1.
    size_t unregistrations_by_destructor;
  };
  const Case cases[] = {
      {"TearDown without a window", {Step::kTearDown}, {false}, 1},
      {"Open", {Step::kOpen}, {false}, 2},
      {"Open, user closes", {Step::kOpen, Step::kUserClose}, {false, false}, 1},
      {"Open, TearDown", {Step::kOpen, Step::kTearDown}, {false, true, false}, 1},
      {"Open twice", {Step::kOpen, Step::kOpen}, {false, true, false}, 2},
      {"Open, TearDown twice",
       {Step::kOpen, Step::kTearDown, Step::kTearDown},
       {false, true, false, false},
       1},
      {"never opened", {}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unregistered_classes.clear();
    // Held by pointer so that reset() can run the destructor at a chosen point while the recorders
    // are still there to be read.
    auto window = std::make_unique<RecordingWindow>();
    std::vector<HWND> windows;  // every native window the object had
    for (const Step step : c.steps) {
      switch (step) {
        case Step::kOpen:
          ASSERT_TRUE(window->Open(kTitle, kOrigin, kSize));
          // Saved now, since a second Open replaces the handle and the old window must be checked
          // as well.
          windows.push_back(window->NativeHandle());
          break;
        case Step::kTearDown:
          window->TearDown();
          break;
        case Step::kUserClose:
          // Default processing of WM_CLOSE destroys the window, so the whole end has happened when
          // this returns.
          SendMessageW(window->NativeHandle(), WM_CLOSE, 0, 0);
          break;
      }
    }
    // Has to be read before reset(), which ends the object that holds the record.
    EXPECT_EQ(window->window_at_before_destroy, c.window_at_before_destroy);
    EXPECT_EQ(window->before_destroy_calls, static_cast<int>(c.window_at_before_destroy.size()));
    // None of the steps may unregister the class, not even a TearDown that leaves no native
    // window: what counts is the object.
    EXPECT_THAT(unregistered_classes, IsEmpty()) << "the object still exists";
    // Only the base's hooks run from the destructor.
    window.reset();
    // The constructor with a count: 2 gives the class name twice.
    EXPECT_EQ(unregistered_classes,
              std::vector<std::wstring>(c.unregistrations_by_destructor, kClassName));
    EXPECT_FALSE(ClassRegistered());
    for (const HWND handle : windows) EXPECT_FALSE(IsWindow(handle));
  }
}

TEST_F(Win32WindowTest, ClassStaysRegisteredWhileAnyWindowObjectLives) {
  // Needs a clean start: an object or class left behind by an earlier test would make every later
  // check here meaningless.
  ASSERT_FALSE(ClassRegistered());
  {
    auto first = std::make_unique<RecordingWindow>();
    EXPECT_FALSE(ClassRegistered()) << "registered before the first Open";
    ASSERT_TRUE(first->Open(L"first", kOrigin, kSize));
    ASSERT_TRUE(ClassRegistered());
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &info);
    EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    // The system's predefined cursors are shared, so loading one again gives the same handle and
    // the two can be compared.
    EXPECT_EQ(info.hCursor, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(info.hbrBackground, nullptr);

    RecordingWindow second;
    ASSERT_TRUE(second.Open(L"second", kOrigin, kSize));
    first->TearDown();
    second.TearDown();
    EXPECT_TRUE(ClassRegistered()) << "both objects still exist without native windows";

    first.reset();
    EXPECT_TRUE(ClassRegistered()) << "the second object still exists";
    // Leaves a native window open at the end of the scope, so the last destructor has to destroy
    // it before the class can go.
    ASSERT_TRUE(second.Open(L"second again", kOrigin, kSize));
  }
  EXPECT_FALSE(ClassRegistered()) << "the last object's destructor unregisters";

  RecordingWindow later;
  ASSERT_TRUE(later.Open(L"later", kOrigin, kSize));
  EXPECT_TRUE(ClassRegistered()) << "a later Open registers again";
}

// The flag is set after Open and must count when the window ends, whichever way it ends. Exactly
// one quit is expected, even where BeforeDestroy runs twice.
TEST_F(Win32WindowTest, DestroyingTheWindowPostsQuitOnlyWhenAsked) {
  enum class End { kUserClose, kObjectDestroyed, kOpenAgain };
  struct Case {
    const char* name;
    End end;
    bool quit_when_closed;
    std::vector<int> expected_quits;
  };
  const Case cases[] = {
      {"user closes, no quit", End::kUserClose, false, {}},
      {"user closes, quit", End::kUserClose, true, {0}},
      {"object destroyed, no quit", End::kObjectDestroyed, false, {}},
      {"object destroyed, quit", End::kObjectDestroyed, true, {0}},
      {"opened again, no quit", End::kOpenAgain, false, {}},
      {"opened again, quit", End::kOpenAgain, true, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quit_codes.clear();
    auto window = std::make_unique<RecordingWindow>();
    ASSERT_TRUE(window->Open(kTitle, kOrigin, kSize));
    // Kept apart from the object, which may be gone or have another window by the time the old one
    // is checked.
    const HWND handle = window->NativeHandle();
    window->SetQuitWhenClosed(c.quit_when_closed);
    // Open's own TearDown has already counted one call, so the checks below compare with this
    // number instead of zero.
    const int before_destroy_calls = window->before_destroy_calls;

    switch (c.end) {
      case End::kUserClose:
        SendMessageW(handle, WM_CLOSE, 0, 0);
        EXPECT_EQ(window->NativeHandle(), nullptr);
        // Only WM_DESTROY runs the hook here, as nobody called TearDown on the object; hence one
        // more call and not two.
        EXPECT_EQ(window->before_destroy_calls, before_destroy_calls + 1);
        break;
      case End::kObjectDestroyed:
        window.reset();
        break;
      case End::kOpenAgain:
        ASSERT_TRUE(window->Open(kTitle, kOrigin, kSize));
        EXPECT_NE(window->NativeHandle(), nullptr);
        EXPECT_NE(window->NativeHandle(), handle);
        // Open's TearDown, then the old window's WM_DESTROY.
        EXPECT_EQ(window->before_destroy_calls, before_destroy_calls + 2);
        break;
    }
    EXPECT_FALSE(IsWindow(handle));
    // Compared while a window opened again is still alive. With the flag set, that one posts its
    // own quit when the object ends after this, and the next case clears it.
    EXPECT_EQ(quit_codes, c.expected_quits);
  }
}

TEST_F(Win32WindowTest, EmbeddedChildFillsTheClientAreaAndKeepsTheFocus) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  const HWND handle = window.NativeHandle();
  const HWND content = MakeContent();
  ASSERT_NE(content, nullptr);

  window.EmbedChild(content);
  EXPECT_EQ(GetParent(content), handle);
  EXPECT_EQ(Describe(ChildBounds(content)), Describe(ClientArea(handle)));
  EXPECT_EQ(Describe(window.ClientBounds()), Describe(ClientArea(handle)));
  EXPECT_EQ(GetFocus(), content);

  // A real resize keeps the child covering the client area.
  SetWindowPos(handle, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Describe(ChildBounds(content)), Describe(ClientArea(handle)));

  // The size comes from the window, not from the message.
  MoveWindow(content, 5, 5, 10, 10, FALSE);
  EXPECT_EQ(SendMessageW(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1, 1)), 0);
  EXPECT_EQ(Describe(ChildBounds(content)), Describe(ClientArea(handle)));

  // The child takes the focus on activation and on deactivation alike.
  for (const WPARAM state : {WPARAM{WA_ACTIVE}, WPARAM{WA_INACTIVE}}) {
    SCOPED_TRACE(state);
    // Puts the focus back on the window itself; otherwise the child would still have it from
    // before and the check would prove nothing.
    SetFocus(handle);
    ASSERT_EQ(GetFocus(), handle);
    EXPECT_EQ(SendMessageW(handle, WM_ACTIVATE, state, 0), 0);
    EXPECT_EQ(GetFocus(), content);
  }
}

// Both handlers must cope with a window into which nothing was embedded: they still answer 0 and
// leave focus and geometry alone.
TEST_F(Win32WindowTest, SizeAndActivateWithoutAChildDoNothing) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  const HWND handle = window.NativeHandle();
  SetFocus(handle);
  const RECT bounds = WindowBounds(handle);

  EXPECT_EQ(SendMessageW(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1, 1)), 0);
  EXPECT_EQ(SendMessageW(handle, WM_ACTIVATE, WA_INACTIVE, 0), 0);
  EXPECT_EQ(GetFocus(), handle);
  EXPECT_EQ(Describe(WindowBounds(handle)), Describe(bounds));
  EXPECT_EQ(GetWindow(handle, GW_CHILD), nullptr);
}

TEST_F(Win32WindowTest, HandledMessagesAnswerZeroAndOthersGetDefaultProcessing) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  const HWND handle = window.NativeHandle();
  // With a child present, WM_SIZE and WM_ACTIVATE have real work to do before they answer 0.
  window.EmbedChild(MakeContent());
  // The window's present rectangle, so the DPI case changes nothing for the cases after it.
  RECT suggested = WindowBounds(handle);
  struct Case {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool handled;
  };
  const Case cases[] = {
      {"WM_SIZE", WM_SIZE, SIZE_RESTORED, MAKELPARAM(3, 4), true},
      {"WM_ACTIVATE", WM_ACTIVATE, WA_CLICKACTIVE, 0, true},
      {"WM_DPICHANGED", WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested),
       true},
      {"WM_DWMCOLORIZATIONCOLORCHANGED", WM_DWMCOLORIZATIONCOLORCHANGED, 0x00FF8000, 1, true},
      {"WM_FONTCHANGE", WM_FONTCHANGE, 0, 0, false},
      {"application message", WM_APP + 7, 0x1234, 0x5678, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    default_calls.clear();
    const LRESULT result = SendMessageW(handle, c.message, c.wparam, c.lparam);
    const std::vector<DefaultCall> passed_on = DefaultCallsFor(c.message);
    if (c.handled) {
      EXPECT_EQ(result, 0);
      // Looks at this message alone, since handling it may cause others, such as those of a move,
      // that do get default processing.
      EXPECT_THAT(passed_on, IsEmpty());
      continue;
    }
    ASSERT_EQ(passed_on.size(), 1u);
    EXPECT_EQ(passed_on[0].window, handle);
    EXPECT_EQ(passed_on[0].wparam, c.wparam);
    EXPECT_EQ(passed_on[0].lparam, c.lparam);
    // The result is compared just for application messages, where the fixture sets it; for
    // WM_FONTCHANGE it is whatever the system returns.
    if (c.message >= WM_APP) {
      EXPECT_EQ(result, kApplicationResult);
    }
  }
}

TEST_F(Win32WindowTest, DpiChangeMovesTheWindowToTheSuggestedRectangle) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  const HWND handle = window.NativeHandle();
  // The size of 1475 by 875 is 1180 by 700 at 120 DPI, a scale of 120 / 96 = 1.25.
  RECT suggested{100, 120, 1575, 995};
  // Drops the positioning done by Open, so the first entry afterwards belongs to the DPI change.
  window.position_flags.clear();

  EXPECT_EQ(SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(120, 120),
                         reinterpret_cast<LPARAM>(&suggested)),
            0);
  EXPECT_EQ(Describe(WindowBounds(handle)), Describe(suggested));
  ASSERT_FALSE(window.position_flags.empty());
  // Following a DPI change must neither raise the window nor activate it, so both flags have to be
  // set.
  EXPECT_EQ(window.position_flags.front() & (SWP_NOZORDER | SWP_NOACTIVATE),
            static_cast<UINT>(SWP_NOZORDER | SWP_NOACTIVATE));
}

// A null lparam must be noticed before it is read as a rectangle. The message still counts as
// handled, and no positioning is even asked for.
TEST_F(Win32WindowTest, DpiChangeWithoutASuggestedRectangleLeavesTheWindow) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  const HWND handle = window.NativeHandle();
  const RECT before = WindowBounds(handle);
  window.position_flags.clear();

  EXPECT_EQ(SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(120, 120), 0), 0);
  EXPECT_EQ(Describe(WindowBounds(handle)), Describe(before));
  EXPECT_THAT(window.position_flags, IsEmpty());
}

// Runs the messages the thread has now, sent and posted.
void PumpPending() {
  // PeekMessageW also delivers messages that other threads have sent, before it looks for posted
  // ones, so the loop serves both and ends once nothing is waiting.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// Runs the thread's messages until `done` holds, for ten seconds at most.
template <typename Done>
void PumpUntil(Done done) {
  // Running out of time is not reported, so callers check their condition again afterwards.
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!done() && GetTickCount64() < deadline) {
    PumpPending();
    // Wakes for a message or after a millisecond. The timeout matters because another thread can
    // make the condition true without sending a message.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
}

// Sends WM_DPICHANGED from inside a timer's call, as the system does from inside a call of the
// window's own thread.
HWND dpi_change_target = nullptr;
// A timer callback gets no data of its own, so the test passes everything through these variables.
// They must be set before SetTimer, and the rectangle must live until dpi_change_sent is true.
const RECT* dpi_change_rectangle = nullptr;
bool dpi_change_sent = false;

void CALLBACK SendDpiChangeFromTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  // Timers repeat, so this one is ended first and the message goes out once.
  KillTimer(nullptr, timer);
  SendMessageW(dpi_change_target, WM_DPICHANGED, MAKEWPARAM(120, 120),
               reinterpret_cast<LPARAM>(dpi_change_rectangle));
  // Set after SendMessageW has returned, so true means that the window has already answered.
  dpi_change_sent = true;
}

TEST_F(Win32WindowTest, DpiChangeIsFollowedOnlyWhenTheWindowsOwnThreadSendsIt) {
  enum class Delivery { kSentFromOwnCall, kSentByAnotherThread, kNotifiedByAnotherThread, kPosted };
  struct Case {
    const char* name;
    Delivery delivery;
    bool followed;
  };
  const Case cases[] = {
      {"sent from a call of the window's own thread", Delivery::kSentFromOwnCall, true},
      {"sent by another thread", Delivery::kSentByAnotherThread, false},
      {"sent by another thread without waiting", Delivery::kNotifiedByAnotherThread, false},
      {"posted", Delivery::kPosted, false},
  };
  RecordingWindow window;
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  const HWND handle = window.NativeHandle();
  const RECT opened = WindowBounds(handle);
  // A real rectangle in this process: only where the message came from decides.
  const RECT suggested{100, 120, 700, 520};
  const WPARAM dpi = MAKEWPARAM(120, 120);
  const LPARAM lparam = reinterpret_cast<LPARAM>(&suggested);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the opened rectangle, because a case that is followed moves the window and the next
    // case must start from the same place.
    SetWindowPos(handle, nullptr, opened.left, opened.top, opened.right - opened.left,
                 opened.bottom - opened.top, SWP_NOZORDER | SWP_NOACTIVATE);
    window.messages.clear();
    // Written by the sender thread and read by the test's thread, hence atomic.
    std::atomic<bool> delivered{false};
    std::thread sender;
    switch (c.delivery) {
      case Delivery::kSentFromOwnCall:
        dpi_change_target = handle;
        dpi_change_rectangle = &suggested;
        dpi_change_sent = false;
        ASSERT_NE(SetTimer(nullptr, 0, 1, SendDpiChangeFromTimer), 0u);
        PumpUntil([] { return dpi_change_sent; });
        delivered = dpi_change_sent;
        break;
      case Delivery::kSentByAnotherThread:
        // SendMessageW blocks this thread until the window's thread handles messages. Joining it
        // here would therefore wait forever; the pump after the switch has to run first.
        sender = std::thread([&] {
          SendMessageW(handle, WM_DPICHANGED, dpi, lparam);
          delivered = true;
        });
        break;
      case Delivery::kNotifiedByAnotherThread:
        // SendNotifyMessageW does not wait for a window of another thread, so this thread can be
        // joined at once and the message is delivered by the pumping below.
        sender = std::thread([&] { SendNotifyMessageW(handle, WM_DPICHANGED, dpi, lparam); });
        sender.join();
        PumpUntil([&] {
          // The message does arrive at the object, and its record tells when; being delivered is
          // not the same as being followed.
          delivered = std::count(window.messages.begin(), window.messages.end(),
                                 static_cast<UINT>(WM_DPICHANGED)) > 0;
          return delivered.load();
        });
        break;
      case Delivery::kPosted:
        ASSERT_TRUE(PostMessageW(handle, WM_DPICHANGED, dpi, lparam));
        // Taken from the queue by the thread's loop, and by a look that leaves it there.
        MSG peeked;
        // Looks without removing: the message still has its place in the queue but already reads
        // WM_NULL, so a dispatch of it does nothing.
        ASSERT_TRUE(PeekMessageW(&peeked, handle, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(peeked.message, static_cast<UINT>(WM_NULL));
        PumpPending();
        delivered = true;
        break;
    }
    // Joinable only where the sender is still blocked in its SendMessageW. The thread uses local
    // variables by reference, so it must end before the next round.
    if (sender.joinable()) {
      PumpUntil([&] { return delivered.load(); });
      sender.join();
    }
    ASSERT_TRUE(delivered);
    EXPECT_EQ(Describe(WindowBounds(handle)), Describe(c.followed ? suggested : opened));
    // A sent message from elsewhere may reach HandleMessage, which leaves the window alone; a
    // posted one must not get that far.
    if (c.delivery == Delivery::kPosted) {
      EXPECT_THAT(window.messages, Not(Contains(static_cast<UINT>(WM_DPICHANGED))))
          << "a posted one reached the window";
    }
  }
  // A posted one with an lparam that points nowhere does not end the process either.
  ASSERT_TRUE(PostMessageW(handle, WM_DPICHANGED, dpi, 0x10));
  PumpPending();
  EXPECT_EQ(Describe(WindowBounds(handle)), Describe(opened));
}

TEST_F(Win32WindowTest, ThemeFollowsTheLightThemeValue) {
  struct Case {
    const char* name;
    DWORD type;  // REG_NONE: the value is missing
    std::vector<BYTE> data;
    // Empty when the value is missing or of another type: then no attribute may be set at all,
    // neither dark nor light.
    std::optional<BOOL> expected_dark_mode;
  };
  // Numbers are stored lowest byte first, so {1, 0, 0, 0} is 1, and every number but 0 means
  // light. The text case is "0" with its terminator, four bytes like a DWORD, so only the type
  // tells them apart.
  const Case cases[] = {
      {"0: dark", REG_DWORD, {0, 0, 0, 0}, TRUE},
      {"1: light", REG_DWORD, {1, 0, 0, 0}, FALSE},
      {"2: light", REG_DWORD, {2, 0, 0, 0}, FALSE},
      {"missing", REG_NONE, {}, std::nullopt},
      {"text", REG_SZ, {'0', 0, 0, 0}, std::nullopt},
      {"eight bytes", REG_QWORD, {0, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
  };
  ScopedRegistryValue theme(win32::kThemeKey, win32::kLightThemeValue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.type == REG_NONE ? theme.Remove() : theme.SetRaw(c.type, c.data));
    attribute_calls.clear();
    RecordingWindow window;
    ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
    const HWND handle = window.NativeHandle();

    // Once at Open, and once more whenever the colorization changes.
    EXPECT_EQ(SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0), 0);
    if (!c.expected_dark_mode) {
      EXPECT_TRUE(attribute_calls.empty());
      continue;
    }
    // One call from Open and one from the message above.
    ASSERT_EQ(attribute_calls.size(), 2u);
    for (const AttributeCall& call : attribute_calls) {
      EXPECT_EQ(call.window, handle);
      EXPECT_EQ(call.attribute, win32::kDarkModeAttribute);
      EXPECT_EQ(call.size, sizeof(BOOL));
      EXPECT_EQ(call.value, *c.expected_dark_mode);
    }
  }
}

// The theme is read four times but set three times: 1 at Open gives FALSE, 0 gives TRUE, the
// removed value sets nothing and so leaves the window dark, and 7 gives FALSE.
TEST_F(Win32WindowTest, ColorizationChangeReadsTheThemeAgain) {
  ScopedRegistryValue theme(win32::kThemeKey, win32::kLightThemeValue);
  ASSERT_TRUE(theme.SetDword(1));
  RecordingWindow window;
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  const HWND handle = window.NativeHandle();

  ASSERT_TRUE(theme.SetDword(0));
  SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  ASSERT_TRUE(theme.Remove());
  SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  ASSERT_TRUE(theme.SetDword(7));
  SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);

  std::vector<BOOL> applied;
  for (const AttributeCall& call : attribute_calls) {
    applied.push_back(call.value);
  }
  EXPECT_THAT(applied, ElementsAre(FALSE, TRUE, FALSE));
}

// The windows that the looked-up EnableNonClientDpiScaling was called with.
std::vector<HWND>* scaled_windows = nullptr;

// Stands in for the system's function and so needs its exact signature and calling convention; it
// has no room for a capture, hence the pointer above.
BOOL WINAPI RecordNonClientScaling(HWND window) {
  scaled_windows->push_back(window);
  return TRUE;
}

TEST_F(Win32WindowTest, NonClientDpiScalingIsEnabledAtCreationWhenAvailable) {
  for (const bool available : {true, false}) {
    SCOPED_TRACE(available ? "available" : "not exported");
    std::vector<HWND> scaled;
    scaled_windows = &scaled;
    std::vector<std::string> loaded;
    std::vector<HMODULE> freed;
    ScopedWin32Calls calls;
    // The real functions do the loading and freeing, so the module's reference count stays
    // balanced while the calls are recorded.
    const Win32Calls real = Win32Calls::Real();
    calls.calls().load_library = [&](const char* name) {
      loaded.push_back(name);
      return real.load_library(name);
    };
    calls.calls().get_proc_address = [&](HMODULE module, const char* name) -> FARPROC {
      // The lookup must use the very module that the load returned.
      EXPECT_EQ(module, GetModuleHandleW(L"user32.dll"));
      EXPECT_STREQ(name, "EnableNonClientDpiScaling");
      return available ? reinterpret_cast<FARPROC>(reinterpret_cast<void*>(RecordNonClientScaling))
                       : nullptr;
    };
    calls.calls().free_library = [&](HMODULE module) {
      freed.push_back(module);
      return real.free_library(module);
    };

    RecordingWindow window;
    ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
    EXPECT_THAT(loaded, ElementsAre("User32.dll"));
    // One load is matched by one release of the same module, also when the function was not found.
    EXPECT_THAT(freed, ElementsAre(GetModuleHandleW(L"user32.dll")));
    if (available) {
      EXPECT_THAT(scaled, ElementsAre(window.NativeHandle()));
    } else {
      EXPECT_THAT(scaled, IsEmpty());
    }
    scaled_windows = nullptr;
  }
}

// Records the messages sent to windows of the host's class, from their very first.
std::vector<UINT>* sent_to_class = nullptr;

LRESULT CALLBACK RecordSentMessage(int code, WPARAM wparam, LPARAM lparam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
  wchar_t class_name[64] = {};
  // The order matters: the hook's lparam describes a message only when the code is HC_ACTION, so
  // this is checked before sent is read.
  if (code == HC_ACTION && GetClassNameW(sent->hwnd, class_name, 64) != 0 &&
      std::wcscmp(class_name, kClassName) == 0) {
    sent_to_class->push_back(sent->message);
  }
  // Other hooks of the thread must still get their turn.
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(Win32WindowTest, MessagesReachTheObjectOnlyAfterNonClientCreation) {
  std::vector<UINT> sent;
  sent_to_class = &sent;
  const HHOOK hook =
      SetWindowsHookExW(WH_CALLWNDPROC, RecordSentMessage, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  RecordingWindow window;
  const bool opened = window.Open(kTitle, kOrigin, kSize);
  UnhookWindowsHookEx(hook);
  sent_to_class = nullptr;
  // Checked only now: a failing assertion leaves the test at once, which would keep the hook
  // installed with a pointer to a dead vector.
  ASSERT_TRUE(opened);

  // WM_GETMINMAXINFO comes before WM_NCCREATE and gets default processing; WM_NCCREATE
  // itself binds the object; everything after it reaches the object.
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], static_cast<UINT>(WM_GETMINMAXINFO));
  EXPECT_EQ(sent[1], static_cast<UINT>(WM_NCCREATE));
  // The hook runs before the window procedure, and the object records before it handles, so both
  // lists have the same order even for nested messages. Without the first two entries they must be
  // equal.
  EXPECT_EQ(window.messages, std::vector<UINT>(sent.begin() + 2, sent.end()));
  EXPECT_THAT(window.messages, ::testing::Contains(static_cast<UINT>(WM_CREATE)));
}

TEST_F(Win32WindowTest, ForgedCreationAndLastMessagesLeaveTheWindowWithItsObject) {
  RecordingWindow window;
  RecordingWindow other;
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));
  const HWND handle = window.NativeHandle();
  // Binding to the first would give the window to another object, binding again to the second
  // would repeat what creation did, and the third cannot be read as an object at all.
  for (void* parameter :
       {static_cast<void*>(&other), static_cast<void*>(&window), reinterpret_cast<void*>(0x10)}) {
    SCOPED_TRACE(parameter == &other    ? "another object"
                 : parameter == &window ? "its own"
                                        : "0x10");
    window.messages.clear();
    CREATESTRUCTW forged{};
    forged.lpCreateParams = parameter;
    SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&forged));
    EXPECT_EQ(Win32Window::OwnerOf(handle), &window);
    EXPECT_EQ(window.NativeHandle(), handle);
    EXPECT_EQ(other.NativeHandle(), nullptr);
    // A repeated WM_NCCREATE is dealt with before HandleMessage, so neither object hears of it.
    EXPECT_THAT(window.messages, IsEmpty());
    EXPECT_THAT(other.messages, IsEmpty());
  }
  EXPECT_EQ(SendMessageW(handle, WM_APP, 0, 0), kApplicationResult);
  // The list was cleared in the last round, so this is the one message since then and shows that
  // the binding still works.
  EXPECT_THAT(window.messages, ElementsAre(static_cast<UINT>(WM_APP)));

  // Nor does a posted last message unbind it: the window still ends as it should.
  ASSERT_TRUE(PostMessageW(handle, WM_NCDESTROY, 0, 0));
  PumpPending();
  EXPECT_EQ(Win32Window::OwnerOf(handle), &window);
  const int before_destroy_calls = window.before_destroy_calls;
  SendMessageW(handle, WM_CLOSE, 0, 0);
  EXPECT_EQ(window.NativeHandle(), nullptr);
  // The extra call shows that WM_DESTROY still found its object after the posted message.
  EXPECT_EQ(window.before_destroy_calls, before_destroy_calls + 1);
}

TEST_F(Win32WindowTest, WindowOfTheClassWithoutAnObjectGetsDefaultProcessing) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(kTitle, kOrigin, kSize));

  // Created directly with a null creation parameter, so there is no object to bind. Open above has
  // registered the class that this needs.
  const HWND stray = CreateWindowExW(0, kClassName, L"stray", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(stray, nullptr);
  EXPECT_EQ(Win32Window::OwnerOf(stray), nullptr);
  EXPECT_EQ(SendMessageW(stray, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"renamed")), TRUE);
  // Destroyed before the test ends, because the class cannot be unregistered while a window of it
  // exists.
  EXPECT_TRUE(DestroyWindow(stray));
  EXPECT_THAT(window.messages, ::testing::Not(::testing::Contains(static_cast<UINT>(WM_SETTEXT))));
  EXPECT_NE(window.NativeHandle(), nullptr) << "the stray WM_DESTROY reached the object";
}

}  // namespace
