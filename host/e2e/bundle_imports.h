#ifndef HOST_E2E_BUNDLE_IMPORTS_H_
#define HOST_E2E_BUNDLE_IMPORTS_H_

#include <windows.h>
// After windows.h, which they need.
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include "standin_plugins/standin_plugins.h"

namespace bundle_imports {

// One function of every library the host imports, so that the linker keeps each import and
// the loader maps each module as it does for the host. None of them is called. The plugin
// libraries are imported through kStandinPlugins.
inline const void* const kImportedFromEveryModule[] = {
    reinterpret_cast<const void*>(&FlutterDesktopGetDpiForMonitor),
    reinterpret_cast<const void*>(&DwmSetWindowAttribute),
    reinterpret_cast<const void*>(&RegGetValueW),
    reinterpret_cast<const void*>(&SHGetKnownFolderPath),
};

inline const void* volatile last_import_seen = nullptr;

// What the host does before its window, beside loading the same modules: reads every entry of
// the table, so that neither the table nor an import is dropped as unused (the C++ runtime is
// imported by the programs' own strings), initialises COM for the thread and splits the
// command line into arguments. CoUninitialize ends what this starts.
inline void StartAsTheHost() {
  for (const void* function : kImportedFromEveryModule) last_import_seen = function;
  for (const StandinPlugin& plugin : kStandinPlugins) {
    last_import_seen = reinterpret_cast<const void*>(plugin.register_with_registrar);
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int argument_count = 0;
  LocalFree(CommandLineToArgvW(GetCommandLineW(), &argument_count));
}

}  // namespace bundle_imports

#endif  // HOST_E2E_BUNDLE_IMPORTS_H_
