/*
 * Parses a binary stream by recursive descent into a tree of nodes that own copies of their data.
 * After the signature, ReadComponent reads a class name, a name, properties and children, while
 * ReadValue picks the layout from a type byte. All of them advance one shared position, so fields
 * must be read in exactly the stream's order. Every access to the data after the signature goes
 * through PeekByte or ReadBytes, which check the bounds. Lists have no counts and end at a zero
 * byte or an empty name.
 */
#include "platform/components/ComponentStreamReader.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/runtime/Exceptions.h"

namespace {

[[noreturn]] void ThrowInvalidFormat() { throw EReadError(u"Invalid stream format"); }
[[noreturn]] void ThrowReadError() { throw EReadError(u"Stream read error"); }
[[noreturn]] void ThrowTooDeep() { throw EReadError(u"Stream nesting too deep"); }

class ComponentStreamReader {
 public:
  ComponentStreamReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  ComponentNode ReadRoot() {
    static constexpr char kSignature[4] = {'T', 'P', 'F', '0'};
    // The size is tested first, so memcmp never sees fewer than four bytes; null data of size zero
    // also stops here.
    if (size_ < sizeof kSignature || std::memcmp(data_, kSignature, sizeof kSignature) != 0) {
      ThrowInvalidFormat();
    }
    pos_ = sizeof kSignature;
    return ReadComponent(1);
  }

 private:
  // The position never passes the size, so this cannot wrap below zero.
  size_t Remaining() const { return size_ - pos_; }

  uint8_t PeekByte() const {
    if (Remaining() < 1) ThrowReadError();
    return data_[pos_];
  }

  uint8_t ReadByte() {
    const uint8_t b = PeekByte();
    ++pos_;
    return b;
  }

  const uint8_t* ReadBytes(size_t count) {
    // Comparing with what is left avoids adding count to the position, a sum that could overflow.
    if (count > Remaining()) ThrowReadError();
    const uint8_t* p = data_ + pos_;
    pos_ += count;
    return p;
  }

  uint64_t ReadLittleEndian(size_t width) {
    const uint8_t* p = ReadBytes(width);
    uint64_t v = 0;
    // The last byte goes in first, so it ends up highest: bytes 34 12 give 0x12, then 0x1234.
    for (size_t i = width; i-- > 0;) v = (v << 8) | p[i];
    return v;
  }

  std::string ReadByteString(size_t length) {
    const uint8_t* p = ReadBytes(length);
    return std::string(reinterpret_cast<const char*>(p), length);
  }

  // The length is a single byte, so the text has 0 to 255 bytes; a zero length is consumed and
  // gives an empty string.
  std::string ReadShortString() { return ReadByteString(ReadByte()); }

  // A 32-bit count of items of itemSize bytes, checked against what is left
  // before anything is allocated for it.
  size_t ReadCount(size_t itemSize) {
    // The count is taken as signed, so FF FF FF FF reads as -1 and is refused as malformed, not as
    // too long.
    const auto count = static_cast<int32_t>(static_cast<uint32_t>(ReadLittleEndian(4)));
    if (count < 0) ThrowInvalidFormat();
    const auto n = static_cast<size_t>(count);
    // Dividing avoids a product that could overflow. With 7 bytes left and items of 2, at most 3
    // items pass.
    if (n > Remaining() / itemSize) ThrowReadError();
    return n;
  }

  static bool IsOrdinalType(uint8_t type) {
    return type == static_cast<uint8_t>(ComponentValueType::Int8) ||
           type == static_cast<uint8_t>(ComponentValueType::Int16) ||
           type == static_cast<uint8_t>(ComponentValueType::Int32);
  }

  // The integer after an already-read type byte of Int8, Int16, Int32 or Int64.
  ComponentValue ReadInteger(ComponentValueType type) {
    // Casting to the signed type of the stored width restores the sign: the byte FE becomes -2,
    // not 254.
    switch (type) {
      case ComponentValueType::Int8:
        return ComponentValue::Integer(type, static_cast<int8_t>(ReadLittleEndian(1)));
      case ComponentValueType::Int16:
        return ComponentValue::Integer(type, static_cast<int16_t>(ReadLittleEndian(2)));
      case ComponentValueType::Int32:
        return ComponentValue::Integer(type, static_cast<int32_t>(ReadLittleEndian(4)));
      // Callers pass only the four integer types, so this is Int64.
      default:
        return ComponentValue::Integer(type, static_cast<int64_t>(ReadLittleEndian(8)));
    }
  }

  // Child positions and collection orders: a type byte of Int8, Int16 or Int32.
  ComponentValue ReadOrdinal() {
    const uint8_t type = ReadByte();
    if (!IsOrdinalType(type)) ThrowInvalidFormat();
    return ReadInteger(static_cast<ComponentValueType>(type));
  }

  std::vector<ComponentProperty> ReadProperties(int depth) {
    std::vector<ComponentProperty> properties;
    // The empty name that ends the list is consumed by the read that finds it, leaving the
    // position just after the list.
    for (std::string name = ReadShortString(); !name.empty(); name = ReadShortString()) {
      ComponentValue value = ReadValue(depth);
      properties.push_back({std::move(name), std::move(value)});
    }
    return properties;
  }

  ComponentNode ReadComponent(int depth) {
    // The root is level 1. Components, lists and collections share this one limit, which keeps the
    // recursion, and with it the stack, bounded for any input.
    if (depth > kMaxComponentNesting) ThrowTooDeep();
    ComponentNode node;
    // A first byte of 0xF0 or more is a flags prefix: the writer never puts a
    // class name of 240 bytes or more there without one.
    if ((PeekByte() & 0xF0) == 0xF0) {
      // The low four bits are the flags: a first byte of F2 gives 2.
      node.filerFlags = ReadByte() & 0x0F;
      // A prefix without flags is never written, and unknown flags mean a
      // stream that this reader does not understand.
      if (node.filerFlags == 0 || (node.filerFlags & ~kFilerFlagMask) != 0) ThrowInvalidFormat();
      // The position stands between the prefix and the class name, so it must be read before the
      // name.
      if (node.filerFlags & kFilerChildPosition) node.childPosition = ReadOrdinal();
    }
    node.className = ReadShortString();
    node.name = ReadShortString();
    node.properties = ReadProperties(depth);
    while (PeekByte() != 0) node.children.push_back(ReadComponent(depth + 1));
    // Skips the zero that ended the children; PeekByte has already shown that it is there.
    ++pos_;
    return node;
  }

  // depth: the nesting level of whatever holds the value.
  ComponentValue ReadValue(int depth) {
    const uint8_t typeByte = ReadByte();
    // Larger bytes are refused before the cast, so the switch sees no number beyond the last known
    // type.
    if (typeByte > kLastComponentValueType) ThrowInvalidFormat();
    const auto type = static_cast<ComponentValueType>(typeByte);
    switch (type) {
      case ComponentValueType::Null:
        // Null only ends lists and collections.
        ThrowInvalidFormat();
      case ComponentValueType::List: {
        // A list is one level deeper than its holder. It is checked here because its elements may
        // be lists again.
        if (depth + 1 > kMaxComponentNesting) ThrowTooDeep();
        std::vector<ComponentValue> elements;
        while (PeekByte() != 0) elements.push_back(ReadValue(depth + 1));
        ++pos_;
        return ComponentValue::List(std::move(elements));
      }
      case ComponentValueType::Int8:
      case ComponentValueType::Int16:
      case ComponentValueType::Int32:
      case ComponentValueType::Int64:
        return ReadInteger(type);
      case ComponentValueType::Extended: {
        ExtendedBytes bytes;
        // ReadBytes checks the length before the copy starts, and the bytes are kept as stored,
        // without converting them to a native number.
        std::memcpy(bytes.data(), ReadBytes(bytes.size()), bytes.size());
        return ComponentValue::Extended(bytes);
      }
      case ComponentValueType::String:
        return ComponentValue::String(ReadShortString());
      case ComponentValueType::Ident:
        return ComponentValue::Ident(ReadShortString());
      case ComponentValueType::False:
        return ComponentValue::Boolean(false);
      case ComponentValueType::True:
        return ComponentValue::Boolean(true);
      case ComponentValueType::Binary:
        // ReadCount runs first and has already checked the length against the data left.
        return ComponentValue::Binary(ReadByteString(ReadCount(1)));
      case ComponentValueType::Set: {
        std::vector<std::string> members;
        // Members are bare names without a type byte, so an empty one marks the end.
        for (std::string name = ReadShortString(); !name.empty(); name = ReadShortString()) {
          members.push_back(std::move(name));
        }
        return ComponentValue::Set(std::move(members));
      }
      case ComponentValueType::LString:
        return ComponentValue::LString(ReadByteString(ReadCount(1)));
      case ComponentValueType::Nil:
        return ComponentValue::Nil();
      case ComponentValueType::Collection: {
        if (depth + 1 > kMaxComponentNesting) ThrowTooDeep();
        std::vector<CollectionItem> items;
        // Each pass reads the first byte of an item, or the zero that ends the collection.
        for (uint8_t itemType = ReadByte(); itemType != 0; itemType = ReadByte()) {
          CollectionItem item;
          if (IsOrdinalType(itemType)) {
            item.order = ReadInteger(static_cast<ComponentValueType>(itemType));
            // After an order, the item's List byte is still to come, so the next byte takes its
            // place for the check below.
            itemType = ReadByte();
          }
          if (itemType != static_cast<uint8_t>(ComponentValueType::List)) ThrowInvalidFormat();
          // The item's properties count as one level below the collection's holder, so nesting
          // through items also reaches the limit.
          item.properties = ReadProperties(depth + 1);
          items.push_back(std::move(item));
        }
        return ComponentValue::Collection(std::move(items));
      }
      case ComponentValueType::Single:
        return ComponentValue::SingleFromBits(static_cast<uint32_t>(ReadLittleEndian(4)));
      case ComponentValueType::Currency:
        return ComponentValue::Currency(static_cast<int64_t>(ReadLittleEndian(8)));
      case ComponentValueType::Date:
        return ComponentValue::DateFromBits(ReadLittleEndian(8));
      case ComponentValueType::Double:
        return ComponentValue::DoubleFromBits(ReadLittleEndian(8));
      case ComponentValueType::WString: {
        // The count is of 16-bit units, not bytes: a count of 3 takes 6 bytes.
        const size_t count = ReadCount(2);
        const uint8_t* p = ReadBytes(count * 2);
        std::u16string text(count, u'\0');
        for (size_t i = 0; i < count; ++i) {
          // The low byte comes first, so 41 04 becomes 0x0441 whatever the machine's byte order.
          text[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        }
        return ComponentValue::WString(std::move(text));
      }
      case ComponentValueType::Utf8String:
        return ComponentValue::Utf8String(ReadByteString(ReadCount(1)));
    }
    ThrowInvalidFormat();
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

ComponentNode ReadComponentTree(const uint8_t* data, size_t size) {
  // Null with size zero is let through and fails as an invalid format, like any other empty
  // stream.
  if (data == nullptr && size != 0) throw std::invalid_argument("ReadComponentTree: null data");
  return ComponentStreamReader(data, size).ReadRoot();
}
