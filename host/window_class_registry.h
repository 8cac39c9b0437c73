#ifndef HOST_WINDOW_CLASS_REGISTRY_H_
#define HOST_WINDOW_CLASS_REGISTRY_H_

#include <windows.h>

// The one window class of the host's top-level windows, registered on first use and
// unregistered when the last window object goes. UI thread only.
class WindowClassRegistry {
 public:
  static constexpr const wchar_t* kClassName = L"FLUTTER_RUNNER_WIN32_WINDOW";

  // The process-wide registry, made on first use and never freed.
  static WindowClassRegistry& Instance();

  // Registers the class with `procedure` unless it is registered already; returns its name.
  const wchar_t* EnsureRegistered(WNDPROC procedure);

  void Unregister();

 private:
  WindowClassRegistry() = default;

  bool registered_ = false;
};

#endif  // HOST_WINDOW_CLASS_REGISTRY_H_
