#ifndef EMBEDDING_TEST_LOOP_H_
#define EMBEDDING_TEST_LOOP_H_

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace embedding {

// Test support for code that runs inside the thread's message loop.

// Runs the thread's message loop until `done` holds; false after `timeout_ms`.
bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000);

// The stand-in embedding's event log (registrar lookups, handlers, engine ends), one entry a
// line.
std::vector<std::string> EventLogLines();

// The same log as one text, each line ending in "\n".
std::string EventLogText();

}  // namespace embedding

#endif  // EMBEDDING_TEST_LOOP_H_
