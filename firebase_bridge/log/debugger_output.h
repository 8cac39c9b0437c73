#ifndef FIREBASE_BRIDGE_LOG_DEBUGGER_OUTPUT_H_
#define FIREBASE_BRIDGE_LOG_DEBUGGER_OUTPUT_H_

namespace firebase {

// Writes prefix and text, without a line end, to the debugger output of the platform
// (nothing where there is none).
void WriteToDebuggerOutput(const char* prefix, const char* text);

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_LOG_DEBUGGER_OUTPUT_H_
