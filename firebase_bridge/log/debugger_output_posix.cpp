#include "firebase_bridge/log/debugger_output.h"

namespace firebase {

// POSIX has no debugger output stream; standard output carries the process log alone.
void WriteToDebuggerOutput(const char*) {}

}  // namespace firebase
