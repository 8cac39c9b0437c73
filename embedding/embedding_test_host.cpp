// A small host for the embedding's tests: runs a view controller over the bundle folder
// given as the first argument in a plain top-level window until the window closes, and
// hands the remaining arguments to the Dart side. Besides the stand-in plugins it
// registers a test plugin with these channels:
//   test/echo    answers with the message itself
//   test/twice   answers twice with the message (the second answer is refused)
//   test/thread  answers with the message from another thread
//   test/silent  never answers, and closes the window as a user would
// It writes "host: ..." lines of its own to standard output. Exit code 1 when the view
// cannot be made.

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "flutter/engine_project.h"
#include "flutter/flutter_view_controller.h"
#include "flutter/plugin.h"
#include "flutter/plugin_registrar_manager.h"
#include "standin_plugins/standin_plugins.h"
#include "win32/unique_memory.h"
#include "win32/utf_conversion.h"

namespace {

constexpr wchar_t kWindowClass[] = L"EMBEDDING_TEST_HOST_WINDOW";

void HostLine(const std::string& text) {
  std::printf("host: %s\n", text.c_str());
  std::fflush(stdout);
}

class TestPlugin : public flutter::Plugin {
 public:
  TestPlugin(flutter::BinaryMessenger* messenger, HWND window) {
    messenger->SetMessageHandler(
        "test/echo", [](const uint8_t* message, size_t size, flutter::BinaryReply reply) {
          reply(message, size);
        });
    messenger->SetMessageHandler(
        "test/twice", [](const uint8_t* message, size_t size, flutter::BinaryReply reply) {
          reply(message, size);
          reply(message, size);
        });
    messenger->SetMessageHandler(
        "test/thread", [this](const uint8_t* message, size_t size, flutter::BinaryReply reply) {
          std::vector<uint8_t> bytes(message, message + size);
          threads_.emplace_back([bytes, reply] { reply(bytes.data(), bytes.size()); });
        });
    messenger->SetMessageHandler(
        "test/silent", [this, window](const uint8_t*, size_t, flutter::BinaryReply reply) {
          silent_replies_.push_back(std::move(reply));
          PostMessageW(window, WM_CLOSE, 0, 0);
        });
  }

  ~TestPlugin() override {
    for (std::thread& thread : threads_) thread.join();
    // The engine has ended: these answers must be dropped, not sent.
    for (flutter::BinaryReply& reply : silent_replies_) reply(nullptr, 0);
    HostLine("test plugin destroyed");
  }

 private:
  std::vector<std::thread> threads_;
  std::vector<flutter::BinaryReply> silent_replies_;
};

std::unique_ptr<flutter::FlutterViewController> controller;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (controller) {
    if (auto result = controller->HandleTopLevelWindowProc(hwnd, message, wparam, lparam)) {
      return *result;
    }
  }
  switch (message) {
    case WM_SIZE:
      if (controller && controller->view()) {
        RECT client{};
        GetClientRect(hwnd, &client);
        MoveWindow(controller->view()->GetNativeWindow(), 0, 0, client.right, client.bottom, TRUE);
      }
      return 0;
    case WM_DESTROY:
      if (controller) {
        controller.reset();
        HostLine("engine ended");
      }
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void RegisterPlugins(flutter::FlutterEngine* engine, HWND window) {
  for (const StandinPlugin& plugin : kStandinPlugins) {
    plugin.register_with_registrar(engine->GetRegistrarForPlugin(plugin.registrar_name));
  }

  flutter::PluginRegistrarWindows* registrar =
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar(
          engine->GetRegistrarForPlugin("EmbeddingTestHost"));
  registrar->AddPlugin(std::make_unique<TestPlugin>(registrar->messenger(), window));
}

}  // namespace

int main() {
  int count = 0;
  const win32::UniqueLocalMem<wchar_t*> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!argv || count < 2) {
    std::fputs("usage: embedding_test_host <bundle folder> [entry arguments]\n", stderr);
    return 2;
  }
  flutter::EngineProject project(argv.get()[1]);
  std::vector<std::string> arguments;
  for (int i = 2; i < count; ++i) {
    arguments.push_back(win32::Utf16ToUtf8ReplacingInvalid(argv.get()[i]));
  }
  project.SetEntryArguments(std::move(arguments));

  WNDCLASSW window_class{};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kWindowClass;
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, kWindowClass, L"Тестовое окно", WS_OVERLAPPEDWINDOW, 10, 10, 640,
                                480, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return 2;

  RECT client{};
  GetClientRect(window, &client);
  controller =
      std::make_unique<flutter::FlutterViewController>(client.right, client.bottom, project);
  if (!controller->view()) {
    // The wrapper's engine is gone with the failed view: lookups report it.
    if (controller->engine()->GetRegistrarForPlugin("FvpPluginCApi") == nullptr) {
      HostLine("no registrar without an engine");
    }
    controller.reset();
    DestroyWindow(window);
    return 1;
  }
  RegisterPlugins(controller->engine(), window);
  HWND view = controller->view()->GetNativeWindow();
  SetParent(view, window);
  MoveWindow(view, 0, 0, client.right, client.bottom, TRUE);
  controller->engine()->SetNextFrameCallback([window] {
    HostLine("next frame");
    ShowWindow(window, SW_SHOWNORMAL);
  });
  controller->ForceRedraw();

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  HostLine("exit");
  return 0;
}
