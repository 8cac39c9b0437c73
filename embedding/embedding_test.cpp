// In-process tests of the embedding through the client wrapper.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "embedding/flutter_windows.h"
#include "embedding/flutter_windows_testing.h"
#include "embedding/test_bundle.h"
#include "embedding/test_loop.h"
#include "flutter/engine_project.h"
#include "flutter/flutter_engine.h"
#include "flutter/flutter_view_controller.h"
#include "flutter/plugin.h"
#include "flutter/plugin_registrar_manager.h"

namespace embedding {
namespace {

// Reports its own destruction through a flag that must outlive it, so a test can see when the
// registrar's wrapper let its plugins go.
class FlagPlugin : public flutter::Plugin {
 public:
  explicit FlagPlugin(bool* destroyed) : destroyed_(destroyed) {}
  ~FlagPlugin() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

// Kept at namespace scope because the destruction handler is a plain function that receives the
// registrar and nothing else.
std::vector<FlutterDesktopPluginRegistrarRef> ended_registrars;
void RecordEnd(FlutterDesktopPluginRegistrarRef registrar) {
  ended_registrars.push_back(registrar);
}

// Clears what the tests share within the process, the embedding's testing state and the list of
// ended registrars, so that each test sees just its own events.
class EmbeddingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FlutterDesktopTestingReset();
    ended_registrars.clear();
  }
};

// The inner block ends the engine while the flags and the raw registrar pointers live on.
// Everything checked after it is therefore an effect of the engine's end.
TEST_F(EmbeddingTest, OneRegistrarPerNameEndingWithTheEngine) {
  TestBundle bundle("");
  bool plugin_destroyed = false;
  FlutterDesktopPluginRegistrarRef first = nullptr;
  FlutterDesktopPluginRegistrarRef second = nullptr;
  {
    flutter::FlutterEngine engine(flutter::EngineProject(bundle.data_folder()));
    ASSERT_NE(engine.engine(), nullptr);
    first = engine.GetRegistrarForPlugin("First");
    second = engine.GetRegistrarForPlugin("Second");
    EXPECT_EQ(engine.GetRegistrarForPlugin("First"), first);
    EXPECT_NE(first, second);
    // Every registrar talks through the engine's messenger.
    EXPECT_EQ(FlutterDesktopPluginRegistrarGetMessenger(first),
              FlutterDesktopEngineGetMessenger(engine.engine()));
    // The engine was started without a view controller, so its registrars have no view to give.
    EXPECT_EQ(FlutterDesktopPluginRegistrarGetView(first), nullptr);

    // The manager keeps one wrapper per registrar and drops it, plugins first, at the end.
    flutter::PluginRegistrarManager* manager = flutter::PluginRegistrarManager::GetInstance();
    flutter::PluginRegistrarWindows* wrapper = manager->GetRegistrar(first);
    EXPECT_EQ(manager->GetRegistrar(first), wrapper);
    wrapper->AddPlugin(std::make_unique<FlagPlugin>(&plugin_destroyed));
    // Set on the second registrar because the first one's end is watched through its wrapper and
    // plugin instead.
    FlutterDesktopPluginRegistrarSetDestructionHandler(second, RecordEnd);
    EXPECT_FALSE(plugin_destroyed);
  }
  EXPECT_TRUE(plugin_destroyed);
  // The pointer is only compared here, since its registrar ended with the engine.
  EXPECT_EQ(ended_registrars, std::vector<FlutterDesktopPluginRegistrarRef>{second});
  // The third registrar line comes from asking for "First" again: each lookup by name is logged,
  // even one that returns an existing registrar. The endings follow in the order of creation, with
  // the engine last.
  EXPECT_EQ(EventLogText(),
            "registrar First\nregistrar Second\nregistrar First\n"
            "registrar-ended First\nregistrar-ended Second\nengine-ended\n");
}

// Adds a view controller that runs a script from a fresh bundle. A test calls Start first, then
// installs its handlers and pumps the loop, which is what lets the script's messages arrive.
class ViewTest : public EmbeddingTest {
 protected:
  void Start(const std::string& script) {
    bundle_ = std::make_unique<TestBundle>(script);
    controller_ = std::make_unique<flutter::FlutterViewController>(
        200, 100, flutter::EngineProject(bundle_->data_folder()));
    ASSERT_NE(controller_->view(), nullptr);
  }
  void TearDown() override {
    // The controller was given the bundle's folder, so it ends before the bundle goes.
    controller_.reset();
    bundle_.reset();
  }

  std::unique_ptr<TestBundle> bundle_;
  std::unique_ptr<flutter::FlutterViewController> controller_;
};

// Walks the children of HWND_MESSAGE one after another, each search starting behind the last
// window found. A view moved under a normal parent is no longer in that list.
bool IsMessageOnlyWindow(HWND window) {
  for (HWND found = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); found != nullptr;
       found = FindWindowExW(HWND_MESSAGE, found, nullptr, nullptr)) {
    if (found == window) return true;
  }
  return false;
}

TEST_F(ViewTest, AQuitBeforeTheHostEmbedsTheViewLeavesTheWaitingViewStanding) {
  Start("quit\n");
  const HWND view = controller_->view()->GetNativeWindow();
  EXPECT_TRUE(IsMessageOnlyWindow(view));
  // Nothing arrives meanwhile: the quit finds no top-level window to close.
  EXPECT_FALSE(PumpUntil([] { return false; }, 500));
  EXPECT_TRUE(IsWindow(view));
  EXPECT_TRUE(IsMessageOnlyWindow(view));

  // A second controller over the same bundle must still start, with its view waiting in the same
  // way, after the first one has handled its quit.
  flutter::FlutterViewController next(200, 100, flutter::EngineProject(bundle_->data_folder()));
  ASSERT_NE(next.view(), nullptr);
  EXPECT_TRUE(IsMessageOnlyWindow(next.view()->GetNativeWindow()));
}

TEST_F(ViewTest, NextFrameCallbackRunsOnceAfterTheNextFrame) {
  Start("");
  // The first frame is let through before the callbacks are set, so that it cannot use one up.
  ASSERT_TRUE(PumpUntil([] { return FlutterDesktopTestingFrameCount() >= 1; }));
  int replaced = 0;
  int calls = 0;
  controller_->engine()->SetNextFrameCallback([&] { ++replaced; });
  // Setting a second callback before a frame comes replaces the first, which must then never run.
  controller_->engine()->SetNextFrameCallback([&] { ++calls; });
  EXPECT_EQ(calls, 0) << "not before a frame is drawn";

  // Three more frames, 2 to 4, are drawn one by one; only the first of them may run the callback,
  // so calls ends at 1.
  for (int frame = 2; frame <= 4; ++frame) {
    controller_->ForceRedraw();
    ASSERT_TRUE(PumpUntil([&] { return FlutterDesktopTestingFrameCount() >= frame; }));
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(replaced, 0);
}

TEST_F(ViewTest, MessagesArriveOnTheUiThreadFromTheLoop) {
  Start("send test/where hex:00\n");
  // Installed after the view exists: a message delivered before the loop runs would miss it.
  DWORD handler_thread = 0;
  controller_->engine()->messenger()->SetMessageHandler(
      "test/where", [&](const uint8_t*, size_t, flutter::BinaryReply reply) {
        // Zero doubles as "not arrived yet" in the wait below, which works because no thread has
        // the id 0.
        handler_thread = GetCurrentThreadId();
        reply(nullptr, 0);
      });
  ASSERT_TRUE(PumpUntil([&] { return handler_thread != 0; }));
  EXPECT_EQ(handler_thread, GetCurrentThreadId());
}

// The script's wait must delay only its own next step, while the window's loop goes on drawing
// frames.
TEST_F(ViewTest, AWaitLetsTheLoopRunMeanwhile) {
  Start("wait 400\nsend test/where hex:00\n");
  const DWORD start = GetTickCount();
  DWORD arrived = 0;
  controller_->engine()->messenger()->SetMessageHandler(
      "test/where", [&](const uint8_t*, size_t, flutter::BinaryReply reply) {
        arrived = GetTickCount();
        reply(nullptr, 0);
      });
  // Frames asked for during the wait are drawn during the wait.
  ASSERT_TRUE(PumpUntil([] { return FlutterDesktopTestingFrameCount() >= 1; }));
  controller_->ForceRedraw();
  ASSERT_TRUE(PumpUntil([] { return FlutterDesktopTestingFrameCount() >= 2; }));
  // Still zero after two frames, which shows that they were drawn before the wait was over.
  EXPECT_EQ(arrived, 0u);
  ASSERT_TRUE(PumpUntil([&] { return arrived != 0; }));
  // The bound is 50 ms below the scripted 400, since the clock is read only after Start returns
  // and GetTickCount moves in coarse steps.
  EXPECT_GE(arrived - start, 350u);
}

TEST_F(ViewTest, HostMessagesGetAnEmptyAnswerOnALaterTurn) {
  Start("");
  bool answered = false;
  // Starts at 1 so that the final 0 can only have come from the answer.
  size_t answer_size = 1;
  const uint8_t message[] = {0x01};
  controller_->engine()->messenger()->Send("test/to_dart", message, sizeof(message),
                                           [&](const uint8_t*, size_t size) {
                                             answered = true;
                                             answer_size = size;
                                           });
  // Send must return before the answer comes; the callback runs only once the loop is pumped.
  EXPECT_FALSE(answered);
  ASSERT_TRUE(PumpUntil([&] { return answered; }));
  EXPECT_EQ(answer_size, 0u);
}

// An empty result means that the host should handle the message itself, so it has to stay distinct
// from a claimed message's result.
TEST_F(ViewTest, TopLevelMessagesAreUnclaimedUnlessATestClaimsThem) {
  Start("");
  EXPECT_FALSE(controller_->HandleTopLevelWindowProc(nullptr, WM_FONTCHANGE, 0, 0).has_value());
  FlutterDesktopTestingClaimTopLevelMessage(WM_FONTCHANGE, 42);
  EXPECT_EQ(controller_->HandleTopLevelWindowProc(nullptr, WM_FONTCHANGE, 0, 0), LRESULT{42});
  // The claim covers the one message it names, so WM_SIZE still goes unclaimed.
  EXPECT_FALSE(controller_->HandleTopLevelWindowProc(nullptr, WM_SIZE, 0, 0).has_value());
}

}  // namespace
}  // namespace embedding
