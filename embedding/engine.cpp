/*
 * Resolves the bundle paths, reads a peer script and plays it against the host's channel handlers.
 * Engine::Create checks the properties and stores the paths; Run later attaches the view and
 * starts the ScriptedPeer. From then on the peer calls back through the PeerHost methods, which
 * pass its messages to the Messenger and its timing and display requests to the view, while
 * OnResponse carries answers back to the peer. Before Run has succeeded there is neither view nor
 * peer, so most of these calls check for one first.
 */
#include "embedding/engine.h"

#include <share.h>

#include <cstdio>
#include <memory>

#include "embedding/test_controls.h"
#include "embedding/value_notation.h"
#include "embedding/view_window.h"
#include "win32/unique_file.h"
#include "win32/utf_conversion.h"

namespace embedding {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Relative bundle paths are taken from the executable's folder, so the program finds its
// bundle whatever the working directory is.
std::wstring ResolveAgainstExecutable(const std::wstring& path) {
  // Two leading separators or a drive letter count as absolute. Otherwise, with the executable at
  // C:\app\run.exe, data\x becomes C:\app\data\x.
  const bool absolute = (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) ||
                        (path.size() >= 2 && path[1] == L':');
  if (absolute) return path;
  std::wstring module(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    if (length == 0) return path;
    // A path that does not fit is cut off and the returned length equals the buffer size, so only
    // a smaller length is a whole path. The buffer then doubles, from 260 to 520 characters and so
    // on.
    if (length < module.size()) {
      module.resize(length);
      break;
    }
    module.resize(module.size() * 2);
  }
  const size_t slash = module.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return path;
  return module.substr(0, slash + 1) + path;
}

bool ReadWholeFile(const std::wstring& path, std::string* contents) {
  win32::UniqueFile file(_wfsopen(path.c_str(), L"rb", _SH_DENYNO));
  if (!file) return false;
  contents->clear();
  char buffer[4096];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0) {
    contents->append(buffer, read);
  }
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  // After a failure, contents may hold the part read so far.
  return std::ferror(file.get()) == 0;
}

// The value of an environment variable; empty when it is not set.
std::wstring EnvironmentValue(const wchar_t* name) {
  std::wstring value(64, L'\0');
  for (;;) {
    const DWORD length =
        GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return std::wstring();
    // On success the length excludes the terminating NUL; when the buffer is too small it is the
    // size needed, NUL included. A value of 100 characters first gives 101, and the second call
    // then returns 100, which fits.
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);
  }
}

}  // namespace

std::unique_ptr<Engine> Engine::Create(const FlutterDesktopEngineProperties& properties) {
  if (properties.asset_folder == nullptr || properties.app_library_file == nullptr ||
      properties.entry_argument_count < 0 ||
      (properties.entry_argument_count > 0 && properties.entry_arguments == nullptr)) {
    return nullptr;
  }
  std::vector<std::string> arguments;
  for (int32_t i = 0; i < properties.entry_argument_count; ++i) {
    const char* argument = properties.entry_arguments[i];
    // A null entry becomes an empty string, so the arguments after it keep their positions.
    arguments.emplace_back(argument != nullptr ? argument : "");
  }
  return std::unique_ptr<Engine>(new Engine(ResolveAgainstExecutable(properties.asset_folder),
                                            ResolveAgainstExecutable(properties.app_library_file),
                                            std::move(arguments)));
}

Engine::Engine(std::wstring asset_folder, std::wstring app_library_file,
               std::vector<std::string> arguments)
    : asset_folder_(std::move(asset_folder)),
      app_library_file_(std::move(app_library_file)),
      arguments_(std::move(arguments)),
      write_steps_(EnvironmentValue(L"TILBORN_PEER_STEPS") == L"1"),
      messenger_(new Messenger(this)) {}

Engine::~Engine() {
  // Answers still being sent on other threads finish first; nothing is answered after this.
  messenger_->Detach();
  if (peer_) peer_->Shutdown();
  // Follows the order of creation, which the map, sorted by name, does not keep. The registrars
  // stay allocated until the members are destroyed after this body, so each handler gets a live
  // object.
  for (const std::string& name : registrar_order_) {
    PluginRegistrar* registrar = registrars_[name].get();
    TestControls::Instance().Record("registrar-ended " + name);
    if (registrar->destruction_handler() != nullptr) {
      registrar->destruction_handler()(
          reinterpret_cast<FlutterDesktopPluginRegistrarRef>(registrar));
    }
  }
  messenger_->Release();
  TestControls::Instance().Record("engine-ended");
}

bool Engine::BundleUsable() const {
  const DWORD assets = GetFileAttributesW(asset_folder_.c_str());
  const DWORD library = GetFileAttributesW(app_library_file_.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so a missing path would pass the directory test if
  // it were not ruled out first.
  return assets != INVALID_FILE_ATTRIBUTES && (assets & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         library != INVALID_FILE_ATTRIBUTES && (library & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Engine::Run(ViewWindow* view) {
  if (view_ != nullptr) return false;
  // Relative to the working directory, as a user naming a file in a terminal means it.
  const std::wstring named_script = EnvironmentValue(L"TILBORN_PEER_SCRIPT");
  std::string script;
  // A named script that cannot be read fails the run; the application library is not tried
  // instead. Nothing has been stored yet, so Run may be called again.
  if (!ReadWholeFile(named_script.empty() ? app_library_file_ : named_script, &script)) {
    if (!named_script.empty()) {
      const std::string line = "The peer script named by TILBORN_PEER_SCRIPT cannot be read: " +
                               VisibleText(win32::Utf16ToUtf8ReplacingInvalid(named_script)) + "\n";
      std::fputs(line.c_str(), stderr);
      std::fflush(stderr);
    }
    return false;
  }
  // Set before Start, so that anything the peer asks for while starting reaches the view.
  view_ = view;
  peer_ = std::make_unique<ScriptedPeer>(ParsePeerScript(script), arguments_, this);
  peer_->Start();
  return true;
}

PluginRegistrar* Engine::GetRegistrar(const std::string& plugin_name) {
  TestControls::Instance().Record("registrar " + plugin_name);
  // For a new name this inserts an empty pointer, which the reference then fills in place. Later
  // calls with that name get the same registrar.
  std::unique_ptr<PluginRegistrar>& registrar = registrars_[plugin_name];
  if (!registrar) {
    registrar = std::make_unique<PluginRegistrar>(plugin_name, this);
    registrar_order_.push_back(plugin_name);
  }
  return registrar.get();
}

void Engine::SetNextFrameCallback(FlutterDesktopOnNextFrameCallback callback, void* user_data) {
  next_frame_callback_ = callback;
  next_frame_user_data_ = user_data;
}

void Engine::OnFrameDrawn() {
  FlutterDesktopOnNextFrameCallback callback = next_frame_callback_;
  void* user_data = next_frame_user_data_;
  // Cleared before the call, so a callback that sets another one does not lose it; the new one
  // waits for the next frame.
  next_frame_callback_ = nullptr;
  next_frame_user_data_ = nullptr;
  if (callback != nullptr) callback(user_data);
}

void Engine::ReloadSystemFonts() {
  TestControls::Instance().CountFontReload();
  TestControls::Instance().Record("fonts-reloaded");
  if (view_ != nullptr) view_->ReloadFont();
}

void Engine::PostTask(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(tasks_mutex_);
    tasks_.push_back(std::move(task));
  }
  if (view_ != nullptr) view_->SignalTasks();
}

void Engine::RunPendingTasks() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> guard(tasks_mutex_);
    // Taking the whole queue lets the tasks run without the lock. A task may therefore call
    // PostTask, and what it posts waits for the next round.
    tasks.swap(tasks_);
  }
  for (std::function<void()>& task : tasks) task();
}

void Engine::RunPeerTurn() {
  if (peer_) peer_->Turn();
}

void Engine::OnResponse(const std::string& channel, const uint8_t* data, size_t size) {
  if (peer_) peer_->OnReply(channel, data, size);
}

// Needs a started peer, since peer_ is used unchecked when Deliver returns false.
void Engine::SendToHost(const std::string& channel, const std::vector<uint8_t>& message) {
  // A channel without a handler answers with an empty reply.
  if (!messenger_->Deliver(channel, message)) peer_->OnUnhandled(channel);
}

void Engine::ScheduleTurn(unsigned delay_ms) {
  if (view_ != nullptr) view_->ScheduleTurn(delay_ms);
}

void Engine::CloseWindow() {
  if (view_ != nullptr) view_->CloseRootWindow();
}

void Engine::ShowItem(const ReportItem& item) {
  if (write_steps_) WriteStepLine(ItemLine(item));
  if (view_ != nullptr) view_->AddItem(item);
}

}  // namespace embedding
