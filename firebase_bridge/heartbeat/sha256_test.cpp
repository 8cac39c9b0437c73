/*
 * Checks Sha256 against fixed digests, compared as the hex text that ToHex makes of them.
 */
#include "firebase_bridge/heartbeat/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "firebase_bridge/heartbeat/testing/heartbeat_test_files.h"

namespace firebase {
namespace heartbeat {
namespace {

// The published test vectors, and inputs whose padding fills one block exactly (55 bytes),
// spills into a second block (56, 63) or is a block of its own (64, 120).
TEST(Sha256Test, MatchesKnownDigests) {
  // Padding adds at least 9 bytes, a 0x80 byte and an 8-byte length, up to a multiple of 64. So 55
  // + 9 = 64 fills one block, 56 + 9 = 65 needs a second, and 119 + 9 = 128 fills two exactly. A
  // million bytes are 15625 whole blocks.
  const struct {
    std::string input;
    const char* digest;
  } kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : kCases) {
    // Names the failing case by its length, as the input may be huge. Two cases have 56 bytes;
    // their expected digests tell them apart.
    SCOPED_TRACE(c.input.size());
    const auto digest = Sha256(c.input);
    // ToHex takes a vector and writes lowercase digits, so the expected digests must be lowercase
    // too.
    EXPECT_EQ(ToHex(std::vector<uint8_t>(digest.begin(), digest.end())), c.digest);
  }
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
