#include "win32/window_binding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "win32/unique_ui_handles.h"

namespace win32 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr wchar_t kClassName[] = L"WINDOW_BINDING_TEST";

// Records the messages routed to it and what a lookup finds while each is handled.
struct Recorder {
  std::vector<UINT> messages;
  // One entry per WM_NCDESTROY handled, so a single null shows both that the message came once and
  // that the binding was already cleared.
  std::vector<Recorder*> bound_during_nc_destroy;
};

// Messages routed to no object; shared by every window of the class.
std::vector<UINT> unrouted;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Must run before the lookup below: at WM_NCDESTROY this call clears the binding but still
  // returns the owner.
  Recorder* owner = WindowBinding<Recorder>::ForMessage(window, message, lparam);
  if (owner == nullptr) {
    unrouted.push_back(message);
  } else {
    owner->messages.push_back(message);
    if (message == WM_NCDESTROY) {
      owner->bound_during_nc_destroy.push_back(WindowBinding<Recorder>::Lookup(window));
    }
  }
  // WM_NCCREATE has to get here too, since a zero result for it makes CreateWindowExW fail.
  return DefWindowProcW(window, message, wparam, lparam);
}

class WindowBindingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = RecordingProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassW(&window_class), 0);
  }
  static void TearDownTestSuite() { UnregisterClassW(kClassName, GetModuleHandleW(nullptr)); }
  // The list outlives each test, so messages from an earlier window would otherwise satisfy or
  // break the checks.
  void SetUp() override { unrouted.clear(); }

  static HWND Make(Recorder* owner) {
    return WindowBinding<Recorder>::Create(owner, 0, kClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0,
                                           100, 100, nullptr, GetModuleHandleW(nullptr));
  }
  // A window whose creation parameter is `parameter` but that no object is making.
  static HWND MakeWithParameter(void* parameter) {
    return CreateWindowExW(0, kClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, GetModuleHandleW(nullptr), parameter);
  }
};

TEST_F(WindowBindingTest, RoutesFromCreationUntilTheLastMessageThenForgets) {
  // Declared before the window and so destroyed after it, because the window holds only a raw
  // pointer to it.
  Recorder recorder;
  UniqueWindow window(Make(&recorder));
  ASSERT_TRUE(window);
  // WM_NCCREATE itself and everything of the creation after it reach the object; only what
  // comes before WM_NCCREATE does not.
  ASSERT_FALSE(recorder.messages.empty());
  EXPECT_EQ(recorder.messages.front(), static_cast<UINT>(WM_NCCREATE));
  EXPECT_THAT(recorder.messages, Contains(static_cast<UINT>(WM_CREATE)));
  EXPECT_THAT(unrouted, Not(Contains(static_cast<UINT>(WM_NCCREATE))));
  EXPECT_EQ(WindowBinding<Recorder>::Lookup(window.get()), &recorder);

  EXPECT_TRUE(window.close());
  EXPECT_EQ(recorder.messages.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_THAT(recorder.bound_during_nc_destroy, ElementsAre(nullptr))
      << "the binding outlived the window's last message";
}

TEST_F(WindowBindingTest, WindowMadeWithoutAnObjectStaysUnbound) {
  UniqueWindow window(Make(nullptr));
  ASSERT_TRUE(window);
  EXPECT_EQ(WindowBinding<Recorder>::Lookup(window.get()), nullptr);
  EXPECT_THAT(unrouted, Contains(static_cast<UINT>(WM_NCCREATE)));
  SendMessageW(window.get(), WM_NULL, 0, 0);
  EXPECT_THAT(unrouted, Contains(static_cast<UINT>(WM_NULL)));
}

TEST_F(WindowBindingTest, OnlyTheWindowsOwnCreationBindsIt) {
  Recorder owner;
  Recorder intruder;
  UniqueWindow bound(Make(&owner));
  UniqueWindow made_without_object(Make(nullptr));
  // Made with an object's address but not by that object: nothing says it is the object.
  UniqueWindow made_by_address(MakeWithParameter(&intruder));
  ASSERT_TRUE(bound);
  ASSERT_TRUE(made_without_object);
  ASSERT_TRUE(made_by_address);
  EXPECT_EQ(WindowBinding<Recorder>::Lookup(made_by_address.get()), nullptr);
  EXPECT_THAT(intruder.messages, IsEmpty());

  // WM_NCCREATE sent to windows that exist, as any program can (the system copies the
  // structure to the receiving process): none binds, none is routed.
  struct Case {
    const char* name;
    HWND window;
    void* parameter;
    Recorder* bound_after;
  };
  const Case cases[] = {
      {"bound window, another object", bound.get(), &intruder, &owner},
      {"bound window, the same object again", bound.get(), &owner, &owner},
      {"bound window, no object", bound.get(), nullptr, &owner},
      {"bound window, a number", bound.get(), reinterpret_cast<void*>(0x10), &owner},
      {"window made without an object", made_without_object.get(), &intruder, nullptr},
      {"window made without an object, a number", made_without_object.get(),
       reinterpret_cast<void*>(0x10), nullptr},
      {"window made by address", made_by_address.get(), &intruder, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owner.messages.clear();
    unrouted.clear();
    CREATESTRUCTW forged{};
    forged.lpCreateParams = c.parameter;
    SendMessageW(c.window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&forged));
    EXPECT_EQ(WindowBinding<Recorder>::Lookup(c.window), c.bound_after);
    EXPECT_THAT(unrouted, ElementsAre(static_cast<UINT>(WM_NCCREATE)));
    EXPECT_THAT(owner.messages, IsEmpty());
    EXPECT_THAT(intruder.messages, IsEmpty());
  }
  SendMessageW(bound.get(), WM_APP, 0, 0);
  EXPECT_THAT(owner.messages, ElementsAre(static_cast<UINT>(WM_APP)));
}

TEST_F(WindowBindingTest, LastMessageFromAnotherThreadKeepsTheBinding) {
  Recorder owner;
  UniqueWindow window(Make(&owner));
  ASSERT_TRUE(window);
  std::atomic<bool> answered{false};
  std::thread sender([&] {
    SendMessageW(window.get(), WM_NCDESTROY, 0, 0);
    answered = true;
  });
  while (!answered) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  sender.join();
  EXPECT_EQ(WindowBinding<Recorder>::Lookup(window.get()), &owner);

  // The window's own end still clears it.
  EXPECT_TRUE(window.close());
  EXPECT_THAT(owner.bound_during_nc_destroy, ElementsAre(&owner, nullptr));
}

TEST_F(WindowBindingTest, EachWindowReachesItsOwnObject) {
  Recorder first;
  Recorder second;
  UniqueWindow first_window(Make(&first));
  UniqueWindow second_window(Make(&second));
  ASSERT_TRUE(first_window);
  ASSERT_TRUE(second_window);
  // Drops the creation messages, so the exact match below sees WM_APP alone.
  first.messages.clear();
  second.messages.clear();
  SendMessageW(second_window.get(), WM_APP, 0, 0);
  EXPECT_THAT(first.messages, IsEmpty());
  EXPECT_THAT(second.messages, ElementsAre(static_cast<UINT>(WM_APP)));
}

}  // namespace
}  // namespace win32
