#ifndef STANDIN_PLUGINS_STANDIN_PLUGINS_H_
#define STANDIN_PLUGINS_STANDIN_PLUGINS_H_

// The registration functions of the six plugin libraries, imported by name from their
// modules (file_selector_windows_plugin.dll, flutter_webrtc_plugin.dll, fvp.dll,
// media_kit_libs_windows_audio_plugin.dll, permission_handler_windows_plugin.dll,
// url_launcher_windows_plugin.dll).

#include "embedding/flutter_windows.h"

#ifdef __cplusplus
extern "C" {
#endif

__declspec(dllimport) void FileSelectorWindowsRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);
__declspec(dllimport) void FlutterWebRTCPluginRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);
__declspec(dllimport) void FvpPluginCApiRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);
__declspec(dllimport) void MediaKitLibsWindowsAudioPluginCApiRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);
__declspec(dllimport) void PermissionHandlerWindowsPluginRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);
__declspec(dllimport) void UrlLauncherWindowsRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // STANDIN_PLUGINS_STANDIN_PLUGINS_H_
