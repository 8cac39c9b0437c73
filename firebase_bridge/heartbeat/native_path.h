#ifndef FIREBASE_BRIDGE_HEARTBEAT_NATIVE_PATH_H_
#define FIREBASE_BRIDGE_HEARTBEAT_NATIVE_PATH_H_

#include <string>

namespace firebase {
namespace heartbeat {

// A path in the form the platform's file calls take: UTF-16 on Windows, bytes elsewhere.
#if defined(_WIN32)
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

// Converts UTF-8 text to the platform form. On failure (text that is not valid UTF-8) returns
// false, clears `out` and sets `error` ("Utf8ToNative failed with code N").
bool Utf8ToNative(const std::string& text, NativePath* out, std::string* error);

// Converts platform text to UTF-8. On failure (an unpaired surrogate) returns false, clears
// `out` and sets `error` ("NativeToUtf8 failed with code N").
bool NativeToUtf8(const NativePath& text, std::string* out, std::string* error);

// The form of `path` that the platform's file calls take at any length. Windows refuses a path
// of MAX_PATH (260) units or more to a program that is not long-path aware, unless it carries
// the extended-length prefix: such a path on a drive ("X:\..." or "X:/...") becomes
// "\\?\X:\..." with every '/' made '\' and repeated separators made one, which the
// prefix no longer does for it (nor does it resolve "." and "..": a path given here holds
// none). Any other path, and every path elsewhere, is returned as it is.
NativePath LongPathForm(const NativePath& path);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_NATIVE_PATH_H_
