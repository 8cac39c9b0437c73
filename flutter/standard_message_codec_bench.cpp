// Every kind of bulk value the codec carries, decoded and encoded, each beside the plainest
// way of getting the same data in the same run: memcpy of the same bytes for the numeric
// lists, and building the same standard containers directly from the message's bytes for
// strings, maps and nested lists. Only the ratios carry over from one machine to another.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flutter/standard_message_codec.h"
#include "testing/paired_turns.h"

namespace flutter {
namespace {

constexpr size_t kListBytes = 1 << 20;  // every numeric list holds 1 MiB
constexpr size_t kStrings = 10000;
constexpr size_t kMapEntries = 1000;
constexpr size_t kOuterLists = 1000;
constexpr size_t kInnerNumbers = 10;

const StandardMessageCodec& Codec() { return StandardMessageCodec::GetInstance(); }

template <typename T>
EncodableValue NumberList() {
  std::vector<T> values(kListBytes / sizeof(T));
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<T>(i * 7 + 3);
  return EncodableValue(std::move(values));
}

// Short names, as the Dart side sends them (each fits the string's inline buffer).
std::string ShortText(size_t i) { return "item-" + std::to_string(i); }

EncodableValue StringList() {
  EncodableList list;
  for (size_t i = 0; i < kStrings; ++i) list.emplace_back(ShortText(i));
  return EncodableValue(std::move(list));
}

EncodableValue StringMap() {
  EncodableMap map;
  for (size_t i = 0; i < kMapEntries; ++i) {
    map.emplace(EncodableValue(ShortText(i)), EncodableValue(static_cast<int32_t>(i)));
  }
  return EncodableValue(std::move(map));
}

EncodableValue NestedLists() {
  EncodableList outer;
  for (size_t i = 0; i < kOuterLists; ++i) {
    EncodableList inner;
    for (size_t j = 0; j < kInnerNumbers; ++j) {
      inner.emplace_back(static_cast<int32_t>(i * kInnerNumbers + j));
    }
    outer.emplace_back(std::move(inner));
  }
  return EncodableValue(std::move(outer));
}

std::vector<uint8_t> Encoded(const EncodableValue& value) { return *Codec().EncodeMessage(value); }

// The strings of an encoded list or map where they lie in the message (with the map's
// numbers), so that the baselines copy the very bytes the decoder copies.
struct MessageStrings {
  std::vector<std::string_view> texts;
  std::vector<int32_t> numbers;
};

MessageStrings FindStrings(const std::vector<uint8_t>& message) {
  MessageStrings found;
  const EncodableValue decoded = *Codec().DecodeMessage(message);
  const std::string_view all(reinterpret_cast<const char*>(message.data()), message.size());
  size_t from = 0;
  // The strings lie in the message in the order they are read.
  const auto in_message = [&all, &from](const std::string& text) {
    from = all.find(text, from);
    std::string_view found = all.substr(from, text.size());
    from += text.size();
    return found;
  };
  if (const auto* list = std::get_if<EncodableList>(&decoded)) {
    for (const EncodableValue& entry : *list) {
      found.texts.push_back(in_message(std::get<std::string>(entry)));
    }
  } else {
    for (const auto& [key, value] : std::get<EncodableMap>(decoded)) {
      found.texts.push_back(in_message(std::get<std::string>(key)));
      found.numbers.push_back(std::get<int32_t>(value));
    }
  }
  return found;
}

void Report(benchmark::State& state, size_t message_bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message_bytes));
}

void Decode(benchmark::State& state, EncodableValue (*make)()) {
  const std::vector<uint8_t> message = Encoded(make());
  for (auto _ : state) {
    std::unique_ptr<EncodableValue> value = Codec().DecodeMessage(message);
    benchmark::DoNotOptimize(value.get());
  }
  Report(state, message.size());
}

void Encode(benchmark::State& state, EncodableValue (*make)()) {
  const EncodableValue value = make();
  size_t size = 0;
  for (auto _ : state) {
    std::unique_ptr<std::vector<uint8_t>> bytes = Codec().EncodeMessage(value);
    size = bytes->size();
    benchmark::DoNotOptimize(bytes->data());
  }
  Report(state, size);
}

// Baseline of the numeric lists: the list's bytes copied into memory that is already there.
void Memcpy(benchmark::State& state) {
  std::vector<uint8_t> source(kListBytes, 0x5a);
  std::vector<uint8_t> target(kListBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kListBytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  Report(state, kListBytes);
}

// Baseline of the string list: the same std::vector<std::string>, sized once.
void BuildStringVector(benchmark::State& state) {
  const std::vector<uint8_t> message = Encoded(StringList());
  const MessageStrings strings = FindStrings(message);
  for (auto _ : state) {
    std::vector<std::string> texts;
    texts.reserve(strings.texts.size());
    for (std::string_view text : strings.texts) texts.emplace_back(text);
    benchmark::DoNotOptimize(texts.data());
  }
  Report(state, message.size());
}

// Where the string list's decode cannot go below: the very list it gives (a vector of
// EncodableValue, each holding a std::string), built from texts already found, sized once.
// Between this and the vector of strings lies the price of the value type; between this and
// the decode, reading the message.
void BuildEncodableList(benchmark::State& state) {
  const std::vector<uint8_t> message = Encoded(StringList());
  const MessageStrings strings = FindStrings(message);
  for (auto _ : state) {
    EncodableList list;
    list.reserve(strings.texts.size());
    for (std::string_view text : strings.texts) {
      list.emplace_back(std::in_place_type<std::string>, text);
    }
    benchmark::DoNotOptimize(list.data());
  }
  Report(state, message.size());
}

// The string list's decode and its two yardsticks (the vector of strings and the floor of
// EncodableValues) timed in turns within every iteration (PairedTurns), each from its first
// step to its result freed. A slow spell of the machine then falls on all three alike, and
// each iteration gives its own ratios; the counters are the medians of those ratios and the
// spread of the middle half (bench-ratios.py reads them).
void PairedStringList(benchmark::State& state) {
  const std::vector<uint8_t> message = Encoded(StringList());
  const MessageStrings strings = FindStrings(message);
  const auto decode = [&message] {
    std::unique_ptr<EncodableValue> value = Codec().DecodeMessage(message);
    benchmark::DoNotOptimize(value.get());
  };
  const auto floor = [&strings] {
    EncodableList list;
    list.reserve(strings.texts.size());
    for (std::string_view text : strings.texts) {
      list.emplace_back(std::in_place_type<std::string>, text);
    }
    benchmark::DoNotOptimize(list.data());
  };
  const auto vector = [&strings] {
    std::vector<std::string> texts;
    texts.reserve(strings.texts.size());
    for (std::string_view text : strings.texts) texts.emplace_back(text);
    benchmark::DoNotOptimize(texts.data());
  };
  tilborn_testing::PairedTurns turns({decode, floor, vector});
  for (auto _ : state) turns.RunRound();
  state.counters["decode_over_floor"] = turns.MedianRatio(0, 1);
  state.counters["decode_over_floor_spread"] = turns.Spread(0, 1);
  state.counters["decode_over_vector"] = turns.MedianRatio(0, 2);
  state.counters["floor_over_vector"] = turns.MedianRatio(1, 2);
  Report(state, 3 * message.size());
}

// Baseline of the map: the same keys and numbers in a std::map of their own types.
void BuildStringMap(benchmark::State& state) {
  const std::vector<uint8_t> message = Encoded(StringMap());
  const MessageStrings strings = FindStrings(message);
  for (auto _ : state) {
    std::map<std::string, int32_t> map;
    for (size_t i = 0; i < strings.texts.size(); ++i) {
      map.emplace(strings.texts[i], strings.numbers[i]);
    }
    benchmark::DoNotOptimize(&map);
  }
  Report(state, message.size());
}

// Baseline of the nested lists: the same numbers in vectors of vectors, each sized once.
void BuildNestedVectors(benchmark::State& state) {
  const std::vector<uint8_t> message = Encoded(NestedLists());
  const EncodableValue decoded = *Codec().DecodeMessage(message);
  std::vector<int32_t> numbers;
  for (const EncodableValue& inner : std::get<EncodableList>(decoded)) {
    for (const EncodableValue& number : std::get<EncodableList>(inner)) {
      numbers.push_back(std::get<int32_t>(number));
    }
  }
  for (auto _ : state) {
    std::vector<std::vector<int32_t>> outer;
    outer.reserve(kOuterLists);
    for (size_t i = 0; i < kOuterLists; ++i) {
      const int32_t* first = numbers.data() + i * kInnerNumbers;
      outer.emplace_back(first, first + kInnerNumbers);
    }
    benchmark::DoNotOptimize(outer.data());
  }
  Report(state, message.size());
}

BENCHMARK(Memcpy)->Name("baseline_memcpy_1MiB");
BENCHMARK_CAPTURE(Decode, uint8_list_1MiB, &NumberList<uint8_t>);
BENCHMARK_CAPTURE(Encode, uint8_list_1MiB, &NumberList<uint8_t>);
BENCHMARK_CAPTURE(Decode, int32_list_1MiB, &NumberList<int32_t>);
BENCHMARK_CAPTURE(Encode, int32_list_1MiB, &NumberList<int32_t>);
BENCHMARK_CAPTURE(Decode, int64_list_1MiB, &NumberList<int64_t>);
BENCHMARK_CAPTURE(Encode, int64_list_1MiB, &NumberList<int64_t>);
BENCHMARK_CAPTURE(Decode, float64_list_1MiB, &NumberList<double>);
BENCHMARK_CAPTURE(Encode, float64_list_1MiB, &NumberList<double>);

BENCHMARK(BuildStringVector)->Name("baseline_string_vector_10000");
BENCHMARK(BuildEncodableList)->Name("floor_encodable_list_10000");
BENCHMARK_CAPTURE(Decode, string_list_10000, &StringList);
BENCHMARK_CAPTURE(Encode, string_list_10000, &StringList);
BENCHMARK(PairedStringList)->Name("paired_string_list_10000");

BENCHMARK(BuildStringMap)->Name("baseline_string_map_1000");
BENCHMARK_CAPTURE(Decode, string_map_1000, &StringMap);
BENCHMARK_CAPTURE(Encode, string_map_1000, &StringMap);

BENCHMARK(BuildNestedVectors)->Name("baseline_nested_vectors_1000x10");
BENCHMARK_CAPTURE(Decode, nested_lists_1000x10, &NestedLists);
BENCHMARK_CAPTURE(Encode, nested_lists_1000x10, &NestedLists);

}  // namespace
}  // namespace flutter

BENCHMARK_MAIN();
