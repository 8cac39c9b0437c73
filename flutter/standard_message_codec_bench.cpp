// Bulk lists through the standard codec, each beside a plain memcpy of the same bytes in the
// same run, so the ratio holds on any machine.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "flutter/standard_message_codec.h"

namespace flutter {
namespace {

constexpr size_t kBytes = 1 << 20;   // 1 MiB of uint8
constexpr size_t kDoubles = 131072;  // 1 MiB of float64

EncodableValue ByteList() { return EncodableValue(std::vector<uint8_t>(kBytes, 0x5a)); }
EncodableValue DoubleList() { return EncodableValue(std::vector<double>(kDoubles, 0.25)); }

void Memcpy(benchmark::State& state) {
  std::vector<uint8_t> source(kBytes, 0x5a);
  std::vector<uint8_t> target(kBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kBytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void Encode(benchmark::State& state, EncodableValue (*make)()) {
  const StandardMessageCodec& codec = StandardMessageCodec::GetInstance();
  EncodableValue value = make();
  for (auto _ : state) {
    auto bytes = codec.EncodeMessage(value);
    benchmark::DoNotOptimize(bytes->data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void Decode(benchmark::State& state, EncodableValue (*make)()) {
  const StandardMessageCodec& codec = StandardMessageCodec::GetInstance();
  std::vector<uint8_t> bytes = *codec.EncodeMessage(make());
  for (auto _ : state) {
    auto value = codec.DecodeMessage(bytes);
    benchmark::DoNotOptimize(value.get());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

BENCHMARK(Memcpy)->Name("memcpy_1MiB");
BENCHMARK_CAPTURE(Encode, uint8_list_1MiB, &ByteList);
BENCHMARK_CAPTURE(Decode, uint8_list_1MiB, &ByteList);
BENCHMARK_CAPTURE(Encode, float64_list_131072, &DoubleList);
BENCHMARK_CAPTURE(Decode, float64_list_131072, &DoubleList);

}  // namespace
}  // namespace flutter

BENCHMARK_MAIN();
