#ifndef FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_FILE_NAME_H_
#define FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_FILE_NAME_H_

#include <cstddef>
#include <string>

#include "firebase_bridge/heartbeat/native_path.h"

// How an app's heartbeat file is named: the app's heartbeat key, the file prefix, the
// characters taken out of the key, and the shortening of a name longer than a file name may be.

namespace firebase {
namespace heartbeat {

// The heartbeat key of an app: its package name, '.', its name. The package name is empty for
// the apps the Dart side creates, so their keys start with '.'.
std::string HeartbeatKey(const std::string& package_name, const std::string& app_name);

// The name of the heartbeat file for `key`: "heartbeats-" and the key without any character
// that a file name on some platform cannot hold (/ \ ? % * : | < > . , ; = "), so keys that
// differ only in those share a file; shortened by FitFileName, with the key as its identity,
// when longer than kMaxFileNameUnits. False, with `error` set, when the name cannot be made a
// file name of the platform (on Windows, a key that is not UTF-8).
bool HeartbeatFileName(const std::string& key, NativePath* name, std::string* error);

// The longest file name, in units of NativePath, that the file systems we write to take.
// Windows: NTFS (and exFAT) allow 255 UTF-16 code units, which is what a wide NativePath
// counts. Elsewhere: ext4, XFS and btrfs allow 255 bytes, which is what a byte NativePath
// counts (the UTF-8 form). Under Wine a Windows name reaches the host's file system as UTF-8,
// so a name of many multi-byte characters can fit NTFS yet not the host; that is the host's
// limit, not Windows', and is left to it.
constexpr size_t kMaxFileNameUnits = 255;

// The digest part of a shortened name: '.', then 32 lower-case hex digits (the first 16 bytes
// of SHA-256). A sanitized heartbeat key never holds '.', so no key's own name looks like it.
constexpr size_t kDigestSuffixUnits = 33;

// `name` itself when it holds at most `limit` units. Otherwise a name of at most `limit`
// units: the longest beginning of `name` that ends on a whole character (no UTF-8 sequence or
// UTF-16 surrogate pair is split), then the digest part of SHA-256 over `identity`, so that
// names that share their beginning but differ in `identity` stay apart. The same on every run
// and every machine. `limit` must exceed kDigestSuffixUnits.
NativePath FitFileName(const NativePath& name, const std::string& identity, size_t limit);

// The bytes of `text` as it is kept in memory (UTF-16 little-endian on Windows, the bytes
// themselves elsewhere): an identity for FitFileName of a name that is already native.
std::string NativeBytes(const NativePath& text);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_FILE_NAME_H_
