#ifndef FIREBASE_BRIDGE_LOG_DEBUGGER_OUTPUT_H_
#define FIREBASE_BRIDGE_LOG_DEBUGGER_OUTPUT_H_

namespace firebase {

// Writes one log line (its prefix and text, without a line end) to the debugger output of the
// platform (nothing where there is none).
void WriteToDebuggerOutput(const char* line);

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_LOG_DEBUGGER_OUTPUT_H_
