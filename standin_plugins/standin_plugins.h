#ifndef STANDIN_PLUGINS_STANDIN_PLUGINS_H_
#define STANDIN_PLUGINS_STANDIN_PLUGINS_H_

// The registration functions of the stand-in plugin libraries of plugins.txt, imported by
// name from their modules, and the list of them for programs that register or call them all.

#include "embedding/flutter_windows.h"
#include "standin_plugin_list.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TILBORN_DECLARE_STANDIN_PLUGIN(name)              \
  __declspec(dllimport) void name##RegisterWithRegistrar( \
      FlutterDesktopPluginRegistrarRef registrar);
TILBORN_STANDIN_PLUGINS(TILBORN_DECLARE_STANDIN_PLUGIN)
#undef TILBORN_DECLARE_STANDIN_PLUGIN

#ifdef __cplusplus
}  // extern "C"

// One stand-in plugin: the name its registrar is asked for and its registration function.
struct StandinPlugin {
  const char* registrar_name;
  void (*register_with_registrar)(FlutterDesktopPluginRegistrarRef registrar);
};

#define TILBORN_LIST_STANDIN_PLUGIN(name) StandinPlugin{#name, &name##RegisterWithRegistrar},
// Every stand-in plugin, in the order of plugins.txt.
inline const StandinPlugin kStandinPlugins[] = {
    TILBORN_STANDIN_PLUGINS(TILBORN_LIST_STANDIN_PLUGIN)};
#undef TILBORN_LIST_STANDIN_PLUGIN
#endif

#endif  // STANDIN_PLUGINS_STANDIN_PLUGINS_H_
