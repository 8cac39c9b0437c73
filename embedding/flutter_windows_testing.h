#ifndef EMBEDDING_FLUTTER_WINDOWS_TESTING_H_
#define EMBEDDING_FLUTTER_WINDOWS_TESTING_H_

// Test controls of the stand-in flutter_windows.dll. They are process-wide (they apply to
// every engine and view controller of the process) and exist only for tests.

#include "embedding/flutter_windows.h"

#ifdef __cplusplus
extern "C" {
#endif

// Clears the event log, the counters and every claimed message.
FLUTTER_EXPORT void FlutterDesktopTestingReset(void);

// From now on FlutterDesktopViewControllerHandleTopLevelWindowProc claims `message`: it
// reports it handled with `result`.
FLUTTER_EXPORT void FlutterDesktopTestingClaimTopLevelMessage(UINT message, LRESULT result);

// How often FlutterDesktopEngineReloadSystemFonts ran.
FLUTTER_EXPORT int FlutterDesktopTestingFontReloadCount(void);

// How many frames the views have drawn.
FLUTTER_EXPORT int FlutterDesktopTestingFrameCount(void);

// The event log: one line per event, each ended by '\n', in the order they happened:
//   "registrar <plugin name>"        FlutterDesktopEngineGetPluginRegistrar was called
//   "handler <channel>"              a channel handler was installed
//   "handler-removed <channel>"      a channel handler was removed
//   "registrar-ended <plugin name>"  the registrar ended with its engine
//   "fonts-reloaded"                 FlutterDesktopEngineReloadSystemFonts ran
//   "engine-ended"                   an engine ended (after its registrars)
// Copies up to buffer_size - 1 bytes and a terminating NUL into `buffer` (which may be null
// when buffer_size is 0); returns the length of the whole log.
FLUTTER_EXPORT size_t FlutterDesktopTestingCopyEventLog(char* buffer, size_t buffer_size);

// What the view painted in its last frame, for tests that check how it reads: the first line
// "view <client width> <client height>", then one line per piece of text drawn, top to bottom:
//   "<kind> <left> <top> <right> <text>"
// in pixels of the view's client area (right: where the drawn text ends), the kind being
// "title", "summary", "plain", "muted", "held" (an expect that held) or "failed" (a failed
// expect, its got and want columns, or an unreadable script line). Copies like
// FlutterDesktopTestingCopyEventLog.
FLUTTER_EXPORT size_t FlutterDesktopTestingCopyViewLayout(char* buffer, size_t buffer_size);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // EMBEDDING_FLUTTER_WINDOWS_TESTING_H_
