#ifndef FIREBASE_BRIDGE_HEARTBEAT_SHA256_H_
#define FIREBASE_BRIDGE_HEARTBEAT_SHA256_H_

#include <array>
#include <cstdint>
#include <string>

namespace firebase {
namespace heartbeat {

// SHA-256 (FIPS 180-4) of `bytes`: the same 32 bytes on every run and every machine.
std::array<uint8_t, 32> Sha256(const std::string& bytes);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_SHA256_H_
