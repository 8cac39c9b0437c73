#include <windows.h>

#include "firebase_bridge/log/debugger_output.h"

namespace firebase {

void WriteToDebuggerOutput(const char* line) { OutputDebugStringA(line); }

}  // namespace firebase
