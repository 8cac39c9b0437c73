/*
 * Sends prefix and text to the Windows debugger as one string.
 */
#include <windows.h>

#include <string>

#include "firebase_bridge/log/debugger_output.h"

namespace firebase {

void WriteToDebuggerOutput(const char* prefix, const char* text) {
  // Joined first, so that a single call carries both parts.
  const std::string line = std::string(prefix) + text;
  OutputDebugStringA(line.c_str());
}

}  // namespace firebase
