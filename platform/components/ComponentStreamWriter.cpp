/*
 * Serialises a component tree into the binary layout that ComponentStreamReader.cpp parses, so the
 * order of fields in the two must change together. WriteComponent recurses through the children
 * and WriteValue through lists and collections, all appending to one buffer. Input that the reader
 * would misread, such as an empty name inside a list, is refused with a standard exception. The
 * writer is a temporary of WriteComponentTree, so a failure half way discards the bytes written so
 * far.
 */
#include "platform/components/ComponentStreamWriter.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace {

class ComponentStreamWriter {
 public:
  std::vector<uint8_t> WriteRoot(const ComponentNode& root) {
    for (const char c : {'T', 'P', 'F', '0'}) out_.push_back(static_cast<uint8_t>(c));
    // The root is not a child: no list of siblings precedes it, so its class name may be empty.
    WriteComponent(root, 1, false);
    // The buffer is moved out, so a writer serves for one tree.
    return std::move(out_);
  }

 private:
  void WriteByte(uint8_t b) { out_.push_back(b); }

  void WriteType(ComponentValueType type) { WriteByte(static_cast<uint8_t>(type)); }

  void WriteLittleEndian(uint64_t v, size_t width) {
    // The lowest byte goes first: 0x1234 in width 2 is written as 34 12. Bytes above the width are
    // dropped.
    for (size_t i = 0; i < width; ++i, v >>= 8) WriteByte(static_cast<uint8_t>(v));
  }

  void WriteBytes(const std::string& bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

  void WriteShortString(const std::string& text, const char* what) {
    // The length has to fit in the single byte written below. The message quotes only the first 32
    // bytes of the text.
    if (text.size() > kMaxShortStringLength) {
      throw std::length_error(std::string(what) + " longer than 255 bytes: " + text.substr(0, 32));
    }
    WriteByte(static_cast<uint8_t>(text.size()));
    WriteBytes(text);
  }

  // A name that must not be empty, since an empty one ends its list.
  void WriteName(const std::string& name, const char* what) {
    if (name.empty()) throw std::invalid_argument(std::string("empty ") + what);
    WriteShortString(name, what);
  }

  void WriteLongBytes(const std::string& bytes) {
    WriteLittleEndian(bytes.size(), 4);
    WriteBytes(bytes);
  }

  static bool IsOrdinal(const ComponentValue& value) {
    return value.Type() == ComponentValueType::Int8 || value.Type() == ComponentValueType::Int16 ||
           value.Type() == ComponentValueType::Int32;
  }

  void WriteInteger(const ComponentValue& value) {
    WriteType(value.Type());
    // The conversion keeps the two's complement bits, so an Int8 of -2 is written as FE and the
    // reader's signed cast gives -2 back.
    const auto bits = static_cast<uint64_t>(value.AsInteger());
    switch (value.Type()) {
      case ComponentValueType::Int8:
        WriteLittleEndian(bits, 1);
        break;
      case ComponentValueType::Int16:
        WriteLittleEndian(bits, 2);
        break;
      case ComponentValueType::Int32:
        WriteLittleEndian(bits, 4);
        break;
      default:
        WriteLittleEndian(bits, 8);
        break;
    }
  }

  void WriteOrdinal(const ComponentValue& value, const char* what) {
    // The reader accepts just these three types here, so an Int64 is refused even when its value
    // is small.
    if (!IsOrdinal(value)) {
      throw std::invalid_argument(std::string(what) + " must be an Int8, Int16 or Int32 value");
    }
    WriteInteger(value);
  }

  void WriteProperties(const std::vector<ComponentProperty>& properties, int depth) {
    for (const auto& property : properties) {
      WriteName(property.name, "property name");
      // The value gets the holder's own depth; a property adds no level, only a list or collection
      // inside it does.
      WriteValue(property.value, depth);
    }
    // This zero reads back as a property name of length 0, which ends the list.
    WriteByte(0);
  }

  void WriteComponent(const ComponentNode& node, int depth, bool isChild) {
    // The same limit and counting as in the reader, with the root at level 1, so a tree that
    // passes here is not too deep to read back.
    if (depth > kMaxComponentNesting) throw std::length_error("components nested too deeply");
    if (node.filerFlags & ~kFilerFlagMask) throw std::invalid_argument("unknown filer flags");
    if (node.filerFlags != 0) {
      // The high bits mark the byte as a prefix: flags of 2 give F2. Checking the flags against
      // the mask first keeps the high bits free for that mark.
      WriteByte(static_cast<uint8_t>(0xF0 | node.filerFlags));
      if (node.filerFlags & kFilerChildPosition) WriteOrdinal(node.childPosition, "child position");
    } else if (node.className.size() >= 0xF0 || (isChild && node.className.empty())) {
      // Unprefixed, its length byte would read as a prefix or as the end of
      // the parent's children.
      throw std::invalid_argument("class name of this length needs filer flags: " +
                                  node.className.substr(0, 32));
    }
    WriteShortString(node.className, "class name");
    WriteShortString(node.name, "component name");
    WriteProperties(node.properties, depth);
    // The children follow the component's properties directly, without a count, and the zero after
    // them closes the component.
    for (const auto& child : node.children) WriteComponent(child, depth + 1, true);
    WriteByte(0);
  }

  void WriteValue(const ComponentValue& value, int depth) {
    const ComponentValueType type = value.Type();
    switch (type) {
      case ComponentValueType::Null:
        // Inside a list, a Null element would read back as the end of the list and cut off the
        // rest.
        throw std::invalid_argument("a Null value cannot be written");
      case ComponentValueType::List:
        if (depth + 1 > kMaxComponentNesting) throw std::length_error("lists nested too deeply");
        WriteType(type);
        // Every element carries its own type byte, so one list can mix types.
        for (const auto& element : value.AsList()) WriteValue(element, depth + 1);
        WriteType(ComponentValueType::Null);
        return;
      case ComponentValueType::Int8:
      case ComponentValueType::Int16:
      case ComponentValueType::Int32:
      case ComponentValueType::Int64:
        WriteInteger(value);
        return;
      case ComponentValueType::Extended: {
        WriteType(type);
        // The result is held in a local so that begin and end belong to the same array.
        const ExtendedBytes bytes = value.ExtendedValue();
        out_.insert(out_.end(), bytes.begin(), bytes.end());
        return;
      }
      case ComponentValueType::String:
      case ComponentValueType::Ident:
        WriteType(type);
        // The type's name serves as the label in the message if the text is too long.
        WriteShortString(value.RawBytes(), ComponentValueTypeName(type));
        return;
      case ComponentValueType::False:
      case ComponentValueType::True:
      case ComponentValueType::Nil:
        // The type byte alone is the value, so nothing follows it.
        WriteType(type);
        return;
      case ComponentValueType::Binary:
      case ComponentValueType::LString:
      case ComponentValueType::Utf8String:
        WriteType(type);
        // These three share one layout, a 4-byte length and then the raw bytes; only the type byte
        // tells them apart.
        WriteLongBytes(value.RawBytes());
        return;
      case ComponentValueType::Set:
        WriteType(type);
        // An empty member would end the set early, so WriteName refuses it.
        for (const auto& member : value.AsSet()) WriteName(member, "set member name");
        WriteByte(0);
        return;
      case ComponentValueType::Collection:
        if (depth + 1 > kMaxComponentNesting) {
          throw std::length_error("collections nested too deeply");
        }
        WriteType(type);
        for (const auto& item : value.AsCollection()) {
          // The order is optional and goes before the List byte. The reader tells the two apart by
          // the type byte, which is why the order must be an ordinal.
          if (item.order) WriteOrdinal(*item.order, "collection item order");
          WriteType(ComponentValueType::List);
          // The zero that ends the properties also ends the item; the Null after the loop ends the
          // collection.
          WriteProperties(item.properties, depth + 1);
        }
        WriteType(ComponentValueType::Null);
        return;
      case ComponentValueType::Single:
        WriteType(type);
        // The stored bits are written, not a converted number, so the value comes back bit for
        // bit.
        WriteLittleEndian(value.SingleBits(), 4);
        return;
      case ComponentValueType::Currency:
        WriteType(type);
        WriteLittleEndian(static_cast<uint64_t>(value.CurrencyValue()), 8);
        return;
      case ComponentValueType::Date:
      case ComponentValueType::Double:
        WriteType(type);
        WriteLittleEndian(value.DoubleBits(), 8);
        return;
      case ComponentValueType::WString: {
        WriteType(type);
        const std::u16string& text = value.RawWideText();
        // The length counts 16-bit units, so a character outside the basic plane counts as two.
        WriteLittleEndian(text.size(), 4);
        for (const char16_t unit : text) WriteLittleEndian(unit, 2);
        return;
      }
    }
    // Reached only by a type number that has no case above.
    throw std::invalid_argument("unknown value type");
  }

  std::vector<uint8_t> out_;
};

}  // namespace

std::vector<uint8_t> WriteComponentTree(const ComponentNode& root) {
  return ComponentStreamWriter().WriteRoot(root);
}
