#include "flutter/standard_codec_serializer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace flutter {

namespace {

// The most entries a list reserves room for before reading them.
constexpr size_t kListReserveLimit = 64;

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
  // Room only for what a short list needs: a forged size at every level of a deeply nested
  // message would otherwise reserve the message size many times over before a single entry is
  // read. Once real entries fill that room, it grows eightfold (never past the size), so a long
  // list moves its entries a few times rather than a dozen.
  list.reserve(std::min(size, kListReserveLimit));
  for (size_t i = 0; i < size && !stream->failed(); ++i) {
    if (list.size() == list.capacity()) list.reserve(std::min(size, 8 * list.capacity()));
    // Strings, the most common entries, are built straight in the list. Everything else is
    // read through ReadValue, so that extensions and the depth bound apply.
    if (stream->PeekByte() == kString && stream->depth() < kMaxDepth) {
      stream->Skip(1);
      std::string_view text;
      if (!ReadText(stream, &text)) break;
      list.emplace_back(std::in_place_type<std::string>, text);
    } else {
      list.push_back(ReadValue(stream));
    }
  }
  return EncodableValue(std::move(list));
}

void StandardCodecSerializer::WriteValue(const EncodableValue& value,
                                         ByteStreamWriter* stream) const {
  if (const auto* flag = std::get_if<bool>(&value)) {
    stream->WriteByte(*flag ? kTrue : kFalse);
  } else if (const auto* number = std::get_if<int32_t>(&value)) {
    stream->WriteByte(kInt32);
    stream->WriteInt32(*number);
  } else if (const auto* number = std::get_if<int64_t>(&value)) {
    stream->WriteByte(kInt64);
    stream->WriteInt64(*number);
  } else if (const auto* number = std::get_if<double>(&value)) {
    stream->WriteByte(kFloat64);
    stream->WriteAlignment(8);
    stream->WriteDouble(*number);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    stream->WriteByte(kString);
    WriteSize(text->size(), stream);
    stream->WriteBytes(text->data(), text->size());
  } else if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value)) {
    WriteNumberList(kUInt8List, *bytes, 1, stream, &WriteSize);
  } else if (const auto* numbers = std::get_if<std::vector<int32_t>>(&value)) {
    WriteNumberList(kInt32List, *numbers, 4, stream, &WriteSize);
  } else if (const auto* numbers = std::get_if<std::vector<int64_t>>(&value)) {
    WriteNumberList(kInt64List, *numbers, 8, stream, &WriteSize);
  } else if (const auto* numbers = std::get_if<std::vector<double>>(&value)) {
    WriteNumberList(kFloat64List, *numbers, 8, stream, &WriteSize);
  } else if (const auto* numbers = std::get_if<std::vector<float>>(&value)) {
    WriteNumberList(kFloat32List, *numbers, 4, stream, &WriteSize);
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
  uint8_t first = stream->ReadByte();
  if (first < 254) return first;
  if (first == 254) {
    uint16_t size = 0;
    stream->ReadBytes(&size, sizeof size);
    return size;
  }
  uint32_t size = 0;
  stream->ReadBytes(&size, sizeof size);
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
