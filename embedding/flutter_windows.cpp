// The exported C interface of the embedding: thin calls into the classes that do the work.

#include "embedding/flutter_windows.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "embedding/engine.h"
#include "embedding/flutter_windows_testing.h"
#include "embedding/messenger.h"
#include "embedding/monitor_dpi.h"
#include "embedding/plugin_registrar.h"
#include "embedding/test_controls.h"
#include "embedding/view_controller.h"
#include "embedding/view_window.h"

namespace {

using embedding::Engine;
using embedding::Messenger;
using embedding::PluginRegistrar;
using embedding::TestControls;
using embedding::ViewController;
using embedding::ViewWindow;

// A ref is the object's own address under an opaque type. The casts check nothing, so a ref must
// come from the matching call of this interface and its object must still be alive.
Engine* ToEngine(FlutterDesktopEngineRef ref) { return reinterpret_cast<Engine*>(ref); }
FlutterDesktopEngineRef ToRef(Engine* engine) {
  return reinterpret_cast<FlutterDesktopEngineRef>(engine);
}
ViewController* ToController(FlutterDesktopViewControllerRef ref) {
  return reinterpret_cast<ViewController*>(ref);
}
ViewWindow* ToView(FlutterDesktopViewRef ref) { return reinterpret_cast<ViewWindow*>(ref); }
FlutterDesktopViewRef ToRef(ViewWindow* view) {
  return reinterpret_cast<FlutterDesktopViewRef>(view);
}
PluginRegistrar* ToRegistrar(FlutterDesktopPluginRegistrarRef ref) {
  return reinterpret_cast<PluginRegistrar*>(ref);
}
Messenger* ToMessenger(FlutterDesktopMessengerRef ref) { return reinterpret_cast<Messenger*>(ref); }
FlutterDesktopMessengerRef ToRef(Messenger* messenger) {
  return reinterpret_cast<FlutterDesktopMessengerRef>(messenger);
}

// Copies up to buffer_size - 1 bytes of `text` and a terminating NUL into `buffer`; the
// length of the whole text.
size_t CopyText(const std::string& text, char* buffer, size_t buffer_size) {
  // A null buffer or a size of 0 copies nothing and only asks for the length; the test also keeps
  // buffer_size - 1 from wrapping around.
  if (buffer != nullptr && buffer_size > 0) {
    const size_t copied = std::min(text.size(), buffer_size - 1);
    text.copy(buffer, copied);
    buffer[copied] = '\0';
  }
  // A result of buffer_size or more tells the caller that the text was cut: "hello" with a buffer
  // of 4 stores "hel" and returns 5, so 6 bytes are needed.
  return text.size();
}

}  // namespace

void FlutterDesktopResyncOutputStreams(void) {
  // The host reopened the C streams on a new console; the C++ streams of this module write
  // through them, but may have failed (and stopped) while there was nowhere to write.
  std::fflush(stdout);
  std::fflush(stderr);
  // A C++ stream in a failed state drops everything written to it until clear() resets that state.
  std::cout.clear();
  std::cerr.clear();
  std::clog.clear();
}

UINT FlutterDesktopGetDpiForMonitor(HMONITOR monitor) { return embedding::MonitorDpi(monitor); }

FlutterDesktopEngineRef FlutterDesktopEngineCreate(
    const FlutterDesktopEngineProperties* properties) {
  if (properties == nullptr) return nullptr;
  // Ownership passes to the caller, who gives it up again through FlutterDesktopEngineDestroy or
  // FlutterDesktopViewControllerCreate. A null from Create stays a null ref.
  return ToRef(Engine::Create(*properties).release());
}

bool FlutterDesktopEngineDestroy(FlutterDesktopEngineRef engine) {
  if (engine == nullptr) return false;
  // The destructor runs the plugins' destruction handlers, so they have all returned before this
  // call does.
  delete ToEngine(engine);
  return true;
}

FlutterDesktopMessengerRef FlutterDesktopEngineGetMessenger(FlutterDesktopEngineRef engine) {
  if (engine == nullptr) return nullptr;
  // No reference is added for the caller. Whoever keeps the messenger beyond the engine's life
  // must take one with FlutterDesktopMessengerAddRef.
  return ToRef(ToEngine(engine)->messenger());
}

FlutterDesktopPluginRegistrarRef FlutterDesktopEngineGetPluginRegistrar(
    FlutterDesktopEngineRef engine, const char* plugin_name) {
  if (engine == nullptr || plugin_name == nullptr) return nullptr;
  // The engine keeps ownership of the registrar, and asking again with the same name returns the
  // same one.
  return reinterpret_cast<FlutterDesktopPluginRegistrarRef>(
      ToEngine(engine)->GetRegistrar(plugin_name));
}

void FlutterDesktopEngineSetNextFrameCallback(FlutterDesktopEngineRef engine,
                                              FlutterDesktopOnNextFrameCallback callback,
                                              void* user_data) {
  // An engine holds one callback at a time: a second call before the next frame replaces the
  // first, and a null callback cancels it.
  if (engine != nullptr) ToEngine(engine)->SetNextFrameCallback(callback, user_data);
}

void FlutterDesktopEngineReloadSystemFonts(FlutterDesktopEngineRef engine) {
  if (engine != nullptr) ToEngine(engine)->ReloadSystemFonts();
}

FlutterDesktopViewControllerRef FlutterDesktopViewControllerCreate(int width, int height,
                                                                   FlutterDesktopEngineRef engine) {
  // From here the engine no longer belongs to the caller, whatever the result, so its ref must not
  // go to FlutterDesktopEngineDestroy afterwards.
  std::unique_ptr<Engine> owned(ToEngine(engine));
  return reinterpret_cast<FlutterDesktopViewControllerRef>(
      ViewController::Create(width, height, std::move(owned)).release());
}

void FlutterDesktopViewControllerDestroy(FlutterDesktopViewControllerRef controller) {
  // Deleting null does nothing, so a null controller needs no check here.
  delete ToController(controller);
}

FlutterDesktopViewRef FlutterDesktopViewControllerGetView(
    FlutterDesktopViewControllerRef controller) {
  if (controller == nullptr) return nullptr;
  return ToRef(ToController(controller)->view());
}

void FlutterDesktopViewControllerForceRedraw(FlutterDesktopViewControllerRef controller) {
  if (controller != nullptr) ToController(controller)->view()->RequestFrame();
}

bool FlutterDesktopViewControllerHandleTopLevelWindowProc(
    FlutterDesktopViewControllerRef controller, HWND, UINT message, WPARAM, LPARAM,
    LRESULT* result) {
  // The engine claims nothing of the top-level window by itself; tests may make it claim.
  LRESULT claimed_result = 0;
  // Only the message number decides; the window and both parameters are ignored. `result` is left
  // untouched when nothing is claimed.
  if (controller == nullptr || !TestControls::Instance().Claimed(message, &claimed_result)) {
    return false;
  }
  if (result != nullptr) *result = claimed_result;
  return true;
}

HWND FlutterDesktopViewGetHWND(FlutterDesktopViewRef view) {
  return view != nullptr ? ToView(view)->hwnd() : nullptr;
}

FlutterDesktopMessengerRef FlutterDesktopPluginRegistrarGetMessenger(
    FlutterDesktopPluginRegistrarRef registrar) {
  if (registrar == nullptr) return nullptr;
  // The messenger belongs to the engine, so all registrars of one engine share it. As with the
  // engine's own getter, no reference is added.
  return ToRef(ToRegistrar(registrar)->engine()->messenger());
}

FlutterDesktopViewRef FlutterDesktopPluginRegistrarGetView(
    FlutterDesktopPluginRegistrarRef registrar) {
  if (registrar == nullptr) return nullptr;
  // Null until Engine::Run has set the view, so a plugin registered earlier has to ask again
  // later.
  return ToRef(ToRegistrar(registrar)->engine()->view());
}

void FlutterDesktopPluginRegistrarSetDestructionHandler(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopOnPluginRegistrarDestroyed callback) {
  // The engine's destructor calls the handler with this registrar, while the engine's messenger is
  // still referenced.
  if (registrar != nullptr) ToRegistrar(registrar)->set_destruction_handler(callback);
}

void FlutterDesktopMessengerSetCallback(FlutterDesktopMessengerRef messenger, const char* channel,
                                        FlutterDesktopMessageCallback callback, void* user_data) {
  if (messenger == nullptr || channel == nullptr) return;
  ToMessenger(messenger)->SetCallback(channel, callback, user_data);
}

bool FlutterDesktopMessengerSendResponse(FlutterDesktopMessengerRef messenger,
                                         const FlutterDesktopMessageResponseHandle* handle,
                                         const uint8_t* data, size_t data_length) {
  if (messenger == nullptr) return false;
  // False stands both for a null messenger and for whatever answer SendResponse refuses.
  return ToMessenger(messenger)->SendResponse(handle, data, data_length);
}

bool FlutterDesktopMessengerSend(FlutterDesktopMessengerRef messenger, const char* channel,
                                 const uint8_t* message, size_t message_size,
                                 FlutterDesktopBinaryReply reply, void* user_data) {
  if (messenger == nullptr || channel == nullptr) return false;
  return ToMessenger(messenger)->Send(channel, message, message_size, reply, user_data);
}

FlutterDesktopMessengerRef FlutterDesktopMessengerAddRef(FlutterDesktopMessengerRef messenger) {
  if (messenger == nullptr) return nullptr;
  // Returns the messenger it was given, so that a caller can take and store a reference in one
  // expression. Each one needs its own FlutterDesktopMessengerRelease.
  return ToRef(ToMessenger(messenger)->AddRef());
}

void FlutterDesktopMessengerRelease(FlutterDesktopMessengerRef messenger) {
  if (messenger != nullptr) ToMessenger(messenger)->Release();
}

bool FlutterDesktopMessengerIsAvailable(FlutterDesktopMessengerRef messenger) {
  // The answer can be out of date at once when the engine ends on the UI thread. Another thread
  // therefore takes the lock, asks, sends its reply and only then unlocks.
  return messenger != nullptr && ToMessenger(messenger)->IsAvailable();
}

FlutterDesktopMessengerRef FlutterDesktopMessengerLock(FlutterDesktopMessengerRef messenger) {
  if (messenger != nullptr) ToMessenger(messenger)->Lock();
  // The ref comes back even when it is null, and in that case no lock was taken.
  return messenger;
}

void FlutterDesktopMessengerUnlock(FlutterDesktopMessengerRef messenger) {
  if (messenger != nullptr) ToMessenger(messenger)->Unlock();
}

// The test controls are one shared instance, so counts, claims and the event log span all engines
// in the process until they are reset.
void FlutterDesktopTestingReset(void) { TestControls::Instance().Reset(); }

void FlutterDesktopTestingClaimTopLevelMessage(UINT message, LRESULT result) {
  // FlutterDesktopViewControllerHandleTopLevelWindowProc looks up this claim and hands back its
  // result.
  TestControls::Instance().Claim(message, result);
}

int FlutterDesktopTestingFontReloadCount(void) { return TestControls::Instance().font_reloads(); }

int FlutterDesktopTestingFrameCount(void) { return TestControls::Instance().frames(); }

size_t FlutterDesktopTestingCopyEventLog(char* buffer, size_t buffer_size) {
  // A test can call once with a null buffer for the length, then again with one byte more than
  // that. Events recorded between the two calls make the text longer, so the second result needs
  // checking too.
  return CopyText(TestControls::Instance().EventLog(), buffer, buffer_size);
}

size_t FlutterDesktopTestingCopyViewLayout(char* buffer, size_t buffer_size) {
  return CopyText(TestControls::Instance().view_layout(), buffer, buffer_size);
}
