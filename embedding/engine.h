#ifndef EMBEDDING_ENGINE_H_
#define EMBEDDING_ENGINE_H_

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "embedding/flutter_windows.h"
#include "embedding/messenger.h"
#include "embedding/plugin_registrar.h"
#include "embedding/scripted_peer.h"

namespace embedding {

class ViewWindow;

// The stand-in engine: the bundle paths, the messenger, the plugin registrars, the
// next-frame callback and, once a view runs it, the scripted Dart side. Lives on the UI
// thread that made it; only the messenger's answers and PostTask may come from elsewhere.
class Engine : public PeerHost {
 public:
  // Null when the properties lack a path.
  static std::unique_ptr<Engine> Create(const FlutterDesktopEngineProperties& properties);
  ~Engine() override;

  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Messenger* messenger() const { return messenger_; }
  ViewWindow* view() const { return view_; }

  // True when the application library exists and the assets folder is a folder.
  bool BundleUsable() const;
  // Starts the Dart side in `view`: reads the application library as the peer script, or the
  // file that the environment variable TILBORN_PEER_SCRIPT names, when it is set (which
  // plays a script against an installed program without writing into its folder). False,
  // with a line on standard error for a named file, when the script cannot be read.
  bool Run(ViewWindow* view);
  bool running() const { return view_ != nullptr; }

  PluginRegistrar* GetRegistrar(const std::string& plugin_name);

  void SetNextFrameCallback(FlutterDesktopOnNextFrameCallback callback, void* user_data);
  // Called by the view after each frame it drew.
  void OnFrameDrawn();
  void ReloadSystemFonts();

  // Runs `task` on the UI thread on a later loop turn; dropped when the engine ends first.
  // Any thread.
  void PostTask(std::function<void()> task);
  // Runs the queued tasks (UI thread, from the view's window procedure).
  void RunPendingTasks();
  // The scripted peer's next step (UI thread, from the view's window procedure).
  void RunPeerTurn();

  // An answer of the host to a message of the Dart side; any thread, under the messenger lock.
  void OnResponse(const std::string& channel, const uint8_t* data, size_t size);

  // PeerHost:
  void SendToHost(const std::string& channel, const std::vector<uint8_t>& message) override;
  void ScheduleTurn(unsigned delay_ms) override;
  void CloseWindow() override;
  // Also writes the item's line to standard error when TILBORN_PEER_STEPS is 1 (as
  // scripts/play.sh sets it).
  void ShowItem(const ReportItem& item) override;

 private:
  Engine(std::wstring asset_folder, std::wstring app_library_file,
         std::vector<std::string> arguments);

  std::wstring asset_folder_;
  std::wstring app_library_file_;
  std::vector<std::string> arguments_;
  bool write_steps_;
  Messenger* messenger_;  // one counted reference, released when the engine ends
  ViewWindow* view_ = nullptr;
  std::unique_ptr<ScriptedPeer> peer_;
  // Registrars by plugin name, and their names in the order they were made.
  std::map<std::string, std::unique_ptr<PluginRegistrar>> registrars_;
  std::vector<std::string> registrar_order_;
  FlutterDesktopOnNextFrameCallback next_frame_callback_ = nullptr;
  void* next_frame_user_data_ = nullptr;
  std::mutex tasks_mutex_;
  std::vector<std::function<void()>> tasks_;  // guarded by tasks_mutex_
};

}  // namespace embedding

#endif  // EMBEDDING_ENGINE_H_
