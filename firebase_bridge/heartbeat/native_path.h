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

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_NATIVE_PATH_H_
