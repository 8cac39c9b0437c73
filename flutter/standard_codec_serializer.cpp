#include "flutter/standard_codec_serializer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace flutter {

namespace {

// The least room a list makes once an entry other than a string needs it.
constexpr size_t kListFirstRoom = 64;

// Reads `count` elements of a fixed-size number type after their alignment padding. The size
// is checked against the message before anything is allocated, so a forged size cannot make
// us reserve gigabytes. The check divides the bytes left rather than multiplying the count,
// which a forged count could overflow where size_t has 32 bits.
template <typename T>
std::vector<T> ReadNumberList(size_t count, size_t alignment, ByteStreamReader* stream) {
  stream->ReadAlignment(alignment);
  if (count > stream->remaining() / sizeof(T)) {
    stream->Fail(DecodeFailure::kSizePastEnd);
    return {};
  }
  const uint8_t* bytes = stream->ReadInPlace(count * sizeof(T), DecodeFailure::kSizePastEnd);
  if (bytes == nullptr) return {};
  // The padding aligns the elements within the message; where the message itself lies
  // aligned too, as every allocated buffer does, the list is built straight from the bytes
  // (one copy). Otherwise it is filled first and the bytes copied over it.
  if (reinterpret_cast<uintptr_t>(bytes) % alignof(T) == 0) {
    const T* first = reinterpret_cast<const T*>(bytes);
    return std::vector<T>(first, first + count);
  }
  std::vector<T> values(count);
  std::memcpy(values.data(), bytes, count * sizeof(T));
  return values;
}

// Decodes the size that starts at `bytes` (one byte, or 254 plus two bytes, or 255 plus four
// bytes) where `available` bytes lie; gives how many bytes it took, or 0 when it runs past them.
inline size_t SizeAt(const uint8_t* bytes, size_t available, size_t* size) {
  if (available == 0) return 0;
  if (bytes[0] < 254) {
    *size = bytes[0];
    return 1;
  }
  if (bytes[0] == 254) {
    if (available < 3) return 0;
    uint16_t value;
    std::memcpy(&value, bytes + 1, sizeof value);
    *size = value;
    return 3;
  }
  if (available < 5) return 0;
  uint32_t value;
  std::memcpy(&value, bytes + 1, sizeof value);
  *size = value;
  return 5;
}

// Makes room in a list for `needed` entries, growing it to kListFirstRoom or eight times what
// it holds where that is more, but never past the `most` entries that the message can still
// give it.
inline void MakeRoom(size_t needed, size_t most, EncodableList* list) {
  if (needed <= list->capacity()) return;
  const size_t grown = std::min(most, std::max(kListFirstRoom, 8 * list->capacity()));
  list->reserve(std::max(needed, grown));
}

// Passes the entries from `*at` on that each take `step` bytes and begin with the two header
// bytes `header`, four at a time and at most `most` of them; stops before a group of four that
// do not all begin so or do not all fit before `end`. Gives how many it passed.
size_t PassRepeatedEntries(uint16_t header, size_t step, const uint8_t* end, size_t most,
                           const uint8_t** at) {
  const uint8_t* next = *at;
  size_t passed = 0;
  while (most - passed >= 4 && static_cast<size_t>(end - next) >= 4 * step) {
    uint16_t first, second, third, fourth;
    std::memcpy(&first, next, sizeof first);
    std::memcpy(&second, next + step, sizeof second);
    std::memcpy(&third, next + 2 * step, sizeof third);
    std::memcpy(&fourth, next + 3 * step, sizeof fourth);
    if (((first ^ header) | (second ^ header) | (third ^ header) | (fourth ^ header)) != 0) break;
    next += 4 * step;
    passed += 4;
  }
  *at = next;
  return passed;
}

// Counts the string entries that come next in `bytes`, at most `limit` of them, reading only
// their headers; stops at the first entry that is not a string or whose text runs past the
// `available` bytes. Gives the count and, in `taken`, the bytes the run takes.
//
// Each entry's place hangs on the size before it, so a plain walk waits for every size byte
// to be read before it can look at the next entry. Lists often hold strings of one length
// (ids, keys, names of one pattern): an entry whose one-byte size repeats the one before
// steps on by the length already held, and the size just read only confirms the step, so the
// processor can go ahead to the next entry while the read completes. Where the entry after it
// repeats the size too, the run goes on at known places, and its headers are compared four at
// a time with one bounds check for the four. A size that differs, or a longer size form, takes
// the plain step.
size_t CountStrings(const uint8_t* bytes, size_t available, size_t limit, size_t* taken) {
  const uint8_t* at = bytes;
  const uint8_t* const end = bytes + available;
  size_t count = 0;
  // The last one-byte size seen; never 254 or 255, which introduce the longer forms.
  size_t repeated_length = 0;
  // The two header bytes of a string of that size, as they lie in the message.
  const uint8_t empty_header[2] = {StandardCodecSerializer::kString, 0};
  uint16_t repeated_header;
  std::memcpy(&repeated_header, empty_header, sizeof repeated_header);
  // An entry takes at least its type byte and a one-byte size.
  while (count < limit && end - at >= 2 && at[0] == StandardCodecSerializer::kString) {
    const uint8_t* text = at + 2;
    if (at[1] == repeated_length) {
      // A step of its own rather than shared with the plain one below: stepping by the length
      // just read would make the next entry wait for that read again.
      if (repeated_length > static_cast<size_t>(end - text)) break;
      at = text + repeated_length;
      ++count;
      // Only where the next size repeats as well, so that lists of varied lengths do not pay
      // for a group check that fails.
      if (end - at >= 2 && at[1] == repeated_length) {
        count += PassRepeatedEntries(repeated_header, repeated_length + 2, end, limit - count, &at);
      }
      continue;
    }
    size_t length = at[1];
    if (length >= 254) {
      const size_t header = SizeAt(at + 1, end - (at + 1), &length);
      if (header == 0) break;
      text = at + 1 + header;
    } else {
      repeated_length = length;
      std::memcpy(&repeated_header, at, sizeof repeated_header);
    }
    if (length > static_cast<size_t>(end - text)) break;
    at = text + length;
    ++count;
  }
  *taken = at - bytes;
  return count;
}

// Reads the string entries that come next in a list, up to the list's `size`, building each
// straight in the list. The run is counted first, so the list grows once, to hold it exactly.
// Stops, with the stream at that entry, at the first entry that is not a string or whose text
// runs past the message, which the caller then reads as any other entry.
void ReadStringRun(size_t size, ByteStreamReader* stream, EncodableList* list) {
  const uint8_t* at = stream->next();
  size_t taken = 0;
  const size_t count = CountStrings(at, stream->remaining(), size - list->size(), &taken);
  if (count == 0) return;
  MakeRoom(list->size() + count, size, list);
  // Every header of the run was checked as it was counted.
  const uint8_t* const end = at + taken;
  while (at != end) {
    const uint8_t* text = at + 2;
    size_t length = at[1];
    // The longer forms are read here rather than through SizeAt, whose result through a
    // pointer would keep the length in memory and put a store and a load on every entry's way
    // to the next.
    if (length == 254) {
      uint16_t two_byte_length;
      std::memcpy(&two_byte_length, at + 2, sizeof two_byte_length);
      length = two_byte_length;
      text = at + 4;
    } else if (length == 255) {
      uint32_t four_byte_length;
      std::memcpy(&four_byte_length, at + 2, sizeof four_byte_length);
      length = four_byte_length;
      text = at + 6;
    }
    list->emplace_back(std::in_place_type<std::string>, reinterpret_cast<const char*>(text),
                       length);
    at = text + length;
  }
  stream->Skip(taken);
}

template <typename T>
void WriteNumberList(uint8_t type, const std::vector<T>& values, size_t alignment,
                     ByteStreamWriter* stream, void (*write_size)(size_t, ByteStreamWriter*)) {
  stream->WriteByte(type);
  write_size(values.size(), stream);
  stream->WriteAlignment(alignment);
  stream->WriteBytes(values.data(), values.size() * sizeof(T));
}

}  // namespace

const StandardCodecSerializer& StandardCodecSerializer::GetInstance() {
  static const StandardCodecSerializer* instance = new StandardCodecSerializer();
  return *instance;
}

EncodableValue StandardCodecSerializer::ReadValue(ByteStreamReader* stream) const {
  // Every nested value passes here, so this one check bounds the recursion of all readers.
  if (stream->depth() >= kMaxDepth) {
    stream->Fail(DecodeFailure::kTooDeep);
    return EncodableValue();
  }
  uint8_t type = stream->ReadByte();
  if (stream->failed()) return EncodableValue();
  stream->set_depth(stream->depth() + 1);
  EncodableValue value = ReadValueOfType(type, stream);
  stream->set_depth(stream->depth() - 1);
  return value;
}

EncodableValue StandardCodecSerializer::ReadValueOfType(uint8_t type,
                                                        ByteStreamReader* stream) const {
  switch (type) {
    case kNull:
      return EncodableValue();
    case kTrue:
      return EncodableValue(true);
    case kFalse:
      return EncodableValue(false);
    case kInt32:
      return EncodableValue(stream->ReadInt32());
    case kInt64:
      return EncodableValue(stream->ReadInt64());
    case kFloat64:
      stream->ReadAlignment(8);
      return EncodableValue(stream->ReadDouble());
    case kString: {
      std::string_view text;
      if (!ReadText(stream, &text)) break;
      return EncodableValue(std::in_place_type<std::string>, text);
    }
    case kUInt8List: {
      size_t size = ReadSize(stream);
      return EncodableValue(ReadNumberList<uint8_t>(size, 1, stream));
    }
    case kInt32List: {
      size_t size = ReadSize(stream);
      return EncodableValue(ReadNumberList<int32_t>(size, 4, stream));
    }
    case kInt64List: {
      size_t size = ReadSize(stream);
      return EncodableValue(ReadNumberList<int64_t>(size, 8, stream));
    }
    case kFloat64List: {
      size_t size = ReadSize(stream);
      return EncodableValue(ReadNumberList<double>(size, 8, stream));
    }
    case kFloat32List: {
      size_t size = ReadSize(stream);
      return EncodableValue(ReadNumberList<float>(size, 4, stream));
    }
    case kList:
      return ReadList(stream);
    case kMap: {
      size_t size = ReadSize(stream);
      // Every pair takes at least two type bytes.
      if (size > stream->remaining() / 2) {
        stream->Fail(DecodeFailure::kSizePastEnd);
        break;
      }
      EncodableMap map;
      for (size_t i = 0; i < size && !stream->failed(); ++i) {
        EncodableValue key = ReadValue(stream);
        EncodableValue value = ReadValue(stream);
        map.insert_or_assign(std::move(key), std::move(value));
      }
      return EncodableValue(std::move(map));
    }
    case kLargeInt:  // Arbitrary-size integers have no alternative to read into.
    default:
      // At the type byte, which has just been read.
      stream->Fail(DecodeFailure::kUnknownType, stream->position() - 1);
      break;
  }
  // Every way here has failed the stream.
  return EncodableValue();
}

EncodableValue StandardCodecSerializer::ReadList(ByteStreamReader* stream) const {
  size_t size = ReadSize(stream);
  // Every entry takes at least its type byte.
  if (!stream->Has(size)) {
    stream->Fail(DecodeFailure::kSizePastEnd);
    return EncodableValue();
  }
  EncodableList list;
  // Room is made only for entries the message can hold: a string run once it is counted, any
  // other entry as it comes, never for more than the bytes left. A forged size at every level
  // of a deeply nested message would otherwise reserve the message size many times over before
  // a single entry is read. Other entries grow the list eightfold (never past the size), so a
  // long list moves its entries a few times rather than a dozen.
  // Strings at this depth are accepted, as ReadValue would accept them.
  const bool strings_allowed = stream->depth() < kMaxDepth;
  while (list.size() < size && !stream->failed()) {
    // Strings, the most common entries, come in runs, which are built straight from the bytes.
    if (strings_allowed && stream->PeekByte() == kString) {
      ReadStringRun(size, stream, &list);
      if (list.size() == size) break;
    }
    // Everything else, and a string that does not fit, is read through ReadValue, so that
    // extensions, the depth bound and the failure report apply.
    // Every entry takes at least one byte, so no more can follow than there are bytes left.
    MakeRoom(list.size() + 1, std::min(size, list.size() + stream->remaining()), &list);
    list.push_back(ReadValue(stream));
  }
  return EncodableValue(std::move(list));
}

void StandardCodecSerializer::WriteValue(const EncodableValue& value,
                                         ByteStreamWriter* stream) const {
  if (const auto* flag = std::get_if<bool>(&value)) {
    stream->WriteByte(*flag ? kTrue : kFalse);
  } else if (const auto* int32 = std::get_if<int32_t>(&value)) {
    stream->WriteByte(kInt32);
    stream->WriteInt32(*int32);
  } else if (const auto* int64 = std::get_if<int64_t>(&value)) {
    stream->WriteByte(kInt64);
    stream->WriteInt64(*int64);
  } else if (const auto* float64 = std::get_if<double>(&value)) {
    stream->WriteByte(kFloat64);
    stream->WriteAlignment(8);
    stream->WriteDouble(*float64);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    stream->WriteByte(kString);
    WriteSize(text->size(), stream);
    stream->WriteBytes(text->data(), text->size());
  } else if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value)) {
    WriteNumberList(kUInt8List, *bytes, 1, stream, &WriteSize);
  } else if (const auto* int32s = std::get_if<std::vector<int32_t>>(&value)) {
    WriteNumberList(kInt32List, *int32s, 4, stream, &WriteSize);
  } else if (const auto* int64s = std::get_if<std::vector<int64_t>>(&value)) {
    WriteNumberList(kInt64List, *int64s, 8, stream, &WriteSize);
  } else if (const auto* float64s = std::get_if<std::vector<double>>(&value)) {
    WriteNumberList(kFloat64List, *float64s, 8, stream, &WriteSize);
  } else if (const auto* float32s = std::get_if<std::vector<float>>(&value)) {
    WriteNumberList(kFloat32List, *float32s, 4, stream, &WriteSize);
  } else if (const auto* list = std::get_if<EncodableList>(&value)) {
    stream->WriteByte(kList);
    WriteSize(list->size(), stream);
    for (const EncodableValue& entry : *list) WriteValue(entry, stream);
  } else if (const auto* map = std::get_if<EncodableMap>(&value)) {
    stream->WriteByte(kMap);
    WriteSize(map->size(), stream);
    for (const auto& [key, entry] : *map) {
      WriteValue(key, stream);
      WriteValue(entry, stream);
    }
  } else if (std::holds_alternative<CustomEncodableValue>(value)) {
    // Only an extension knows the bytes of a custom value; reaching this is a missing
    // extension in the calling code. Null keeps the message well-formed.
    std::fputs("Cannot encode a custom value without a serializer extension for its type.\n",
               stderr);
    stream->WriteByte(kNull);
  } else {
    stream->WriteByte(kNull);
  }
}

size_t StandardCodecSerializer::ReadSize(ByteStreamReader* stream) {
  size_t size = 0;
  const size_t header = SizeAt(stream->next(), stream->remaining(), &size);
  if (header == 0) {
    // What is missing is the size itself, or the bytes that its first byte announces.
    stream->Fail(DecodeFailure::kTruncated, stream->position() + (stream->remaining() > 0 ? 1 : 0));
    return 0;
  }
  stream->Skip(header);
  return size;
}

bool StandardCodecSerializer::ReadText(ByteStreamReader* stream, std::string_view* text) {
  const size_t size = ReadSize(stream);
  const uint8_t* bytes = stream->ReadInPlace(size, DecodeFailure::kSizePastEnd);
  if (bytes == nullptr) return false;
  *text = std::string_view(reinterpret_cast<const char*>(bytes), size);
  return true;
}

void StandardCodecSerializer::WriteSize(size_t size, ByteStreamWriter* stream) {
  if (size < 254) {
    stream->WriteByte(static_cast<uint8_t>(size));
  } else if (size <= 0xFFFF) {
    stream->WriteByte(254);
    uint16_t value = static_cast<uint16_t>(size);
    stream->WriteBytes(&value, sizeof value);
  } else {
    stream->WriteByte(255);
    uint32_t value = static_cast<uint32_t>(size);
    stream->WriteBytes(&value, sizeof value);
  }
}

}  // namespace flutter
