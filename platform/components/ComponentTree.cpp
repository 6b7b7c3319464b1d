/*
 * Builds, checks and reads the typed values of a component tree and converts reals between double
 * and the 10-byte extended format. The factory functions test lengths and ranges where a type has
 * limits, then fill the payload members that suit the type and leave the rest at their defaults.
 * Accessors test the type before they touch a payload and report a mismatch through
 * ThrowWrongType. Equality depends on the untouched defaults, because it compares the members
 * whatever the type is. Reals are held as raw bits and turn into floating-point numbers in AsReal.
 */
#include "platform/components/ComponentTree.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf.h"

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr uint16_t kExtendedMaxExponent = 0x7FFF;
constexpr uint64_t kExtendedIntegerBit = uint64_t{1} << 63;

// Copies the bytes, because reading a double through a uint64_t pointer would be undefined
// behaviour.
uint64_t BitsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Starts with p[7], the most significant byte, and shifts the others in below it, so the result
// does not depend on the machine's byte order. Eight bytes must be readable at p.
uint64_t LoadLe64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void StoreLe64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

bool FitsIn(ComponentValueType type, int64_t value) {
  switch (type) {
    case ComponentValueType::Int8:
      return value >= std::numeric_limits<int8_t>::min() &&
             value <= std::numeric_limits<int8_t>::max();
    case ComponentValueType::Int16:
      return value >= std::numeric_limits<int16_t>::min() &&
             value <= std::numeric_limits<int16_t>::max();
    case ComponentValueType::Int32:
      return value >= std::numeric_limits<int32_t>::min() &&
             value <= std::numeric_limits<int32_t>::max();
    // Int64 holds any int64_t. Types that are not integers would also get true here, so callers
    // must rule them out first.
    default:
      return true;
  }
}

}  // namespace

const char* ComponentValueTypeName(ComponentValueType type) {
  switch (type) {
    case ComponentValueType::Null:
      return "Null";
    case ComponentValueType::List:
      return "List";
    case ComponentValueType::Int8:
      return "Int8";
    case ComponentValueType::Int16:
      return "Int16";
    case ComponentValueType::Int32:
      return "Int32";
    case ComponentValueType::Extended:
      return "Extended";
    case ComponentValueType::String:
      return "String";
    case ComponentValueType::Ident:
      return "Ident";
    case ComponentValueType::False:
      return "False";
    case ComponentValueType::True:
      return "True";
    case ComponentValueType::Binary:
      return "Binary";
    case ComponentValueType::Set:
      return "Set";
    case ComponentValueType::LString:
      return "LString";
    case ComponentValueType::Nil:
      return "Nil";
    case ComponentValueType::Collection:
      return "Collection";
    case ComponentValueType::Single:
      return "Single";
    case ComponentValueType::Currency:
      return "Currency";
    case ComponentValueType::Date:
      return "Date";
    case ComponentValueType::WString:
      return "WString";
    case ComponentValueType::Int64:
      return "Int64";
    case ComponentValueType::Utf8String:
      return "Utf8String";
    case ComponentValueType::Double:
      return "Double";
  }
  // Reached when the enum holds a number without an enumerator, such as a cast stream byte of 22
  // or more.
  return "unknown";
}

// Widens sign, exponent and fraction separately. For 1.0 the exponent field is 1023 and the
// fraction 0, so biased is 1023 - 1023 + 16383 = 16383 and the significand is the integer bit
// alone: seven 00 bytes, then 80 FF 3F. Zero takes none of the branches and leaves both numbers at
// 0, so -0.0 differs from 0.0 in the sign bit alone.
ExtendedBytes DoubleToExtended(double value) {
  const uint64_t bits = BitsOf(value);
  const bool negative = (bits >> 63) != 0;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);

  uint64_t significand = 0;
  int biased = 0;
  if (exponent == 0x7FF) {
    // Infinity keeps only the integer bit; a NaN keeps its payload and quiet bit.
    biased = kExtendedMaxExponent;
    significand = kExtendedIntegerBit | (fraction << 11);
  } else if (exponent != 0) {
    biased = exponent - kDoubleBias + kExtendedBias;
    // A double leaves its leading 1 implicit, while the extended format stores it in bit 63. The
    // shift by 11 puts the 52 fraction bits into bits 11 to 62, directly below it.
    significand = kExtendedIntegerBit | (fraction << 11);
  } else if (fraction != 0) {
    // A subnormal double is a normal extended: shift its fraction up to the
    // integer bit and lower the exponent by as much.
    int shift = 0;
    significand = fraction;
    while ((significand & kExtendedIntegerBit) == 0) {
      significand <<= 1;
      ++shift;
    }
    // The smallest subnormal has fraction 1 and needs 63 shifts, which gives 63 - 1074 - 63 +
    // 16383 = 15309, the biased form of 2^-1074.
    biased = 63 - 1074 - shift + kExtendedBias;
  }

  ExtendedBytes out{};
  StoreLe64(out.data(), significand);
  const auto signExponent = static_cast<uint16_t>((negative ? 0x8000 : 0) | biased);
  out[8] = static_cast<uint8_t>(signExponent);
  out[9] = static_cast<uint8_t>(signExponent >> 8);
  return out;
}

// A finite value is the significand, read as a whole number, times 2^(biased - 16383 - 63). With
// biased 16383 and significand 2^63 that is 2^63 * 2^-63 = 1.0.
double ExtendedToDouble(const ExtendedBytes& bytes) {
  const uint64_t significand = LoadLe64(bytes.data());
  const int signExponent = bytes[8] | (bytes[9] << 8);
  const bool negative = (signExponent & 0x8000) != 0;
  const int biased = signExponent & kExtendedMaxExponent;

  double magnitude;
  if (biased == kExtendedMaxExponent) {
    // The shift drops the integer bit, so infinity is recognised by its empty fraction whether or
    // not that bit is set.
    if ((significand << 1) == 0) {
      magnitude = std::numeric_limits<double>::infinity();
    } else {
      // Carry the top payload bits over so that a double-born NaN comes back
      // with the bits it had.
      const uint64_t doubleBits = (uint64_t{0x7FF} << 52) | ((significand << 1) >> 12);
      // A payload that sits only in the low 11 fraction bits is lost in the narrowing, and an
      // empty fraction would mean infinity. Setting the top fraction bit keeps the value a NaN.
      const uint64_t quietIfEmpty =
          ((doubleBits & ((uint64_t{1} << 52) - 1)) == 0) ? (uint64_t{1} << 51) : 0;
      const uint64_t nanBits = doubleBits | quietIfEmpty;
      std::memcpy(&magnitude, &nanBits, sizeof magnitude);
    }
  } else {
    // Extended denormals use the exponent of the smallest normal.
    const int exponent = (biased == 0 ? 1 : biased) - kExtendedBias - 63;
    // The conversion of the significand rounds to 53 bits once; ldexp is then
    // exact except where the result leaves the double range.
    magnitude = std::ldexp(static_cast<double>(significand), exponent);
  }
  return negative ? -magnitude : magnitude;
}

ComponentValue ComponentValue::Nil() { return ComponentValue(ComponentValueType::Nil); }

ComponentValue ComponentValue::Boolean(bool value) {
  return ComponentValue(value ? ComponentValueType::True : ComponentValueType::False);
}

ComponentValue ComponentValue::Integer(int64_t value) {
  // Goes from narrow to wide, so the first fit is the smallest: 127 becomes Int8, 128 Int16, 40000
  // Int32, and 3000000000 falls through to Int64.
  for (const auto type :
       {ComponentValueType::Int8, ComponentValueType::Int16, ComponentValueType::Int32}) {
    if (FitsIn(type, value)) return Integer(type, value);
  }
  return Integer(ComponentValueType::Int64, value);
}

ComponentValue ComponentValue::Integer(ComponentValueType type, int64_t value) {
  ComponentValue v(type);
  // Must come before the range check, since FitsIn accepts any number for a type that is not an
  // integer.
  if (!v.IsInteger()) throw std::invalid_argument("not an integer value type");
  if (!FitsIn(type, value)) {
    throw std::out_of_range(std::to_string(value) + " does not fit " +
                            ComponentValueTypeName(type));
  }
  v.integer_ = value;
  return v;
}

ComponentValue ComponentValue::Extended(double value) { return Extended(DoubleToExtended(value)); }

ComponentValue ComponentValue::Extended(const ExtendedBytes& bytes) {
  ComponentValue v(ComponentValueType::Extended);
  v.bits_ = LoadLe64(bytes.data());
  // The low byte comes first: FF 3F gives 0x3FFF.
  v.signExponent_ = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
  return v;
}

ComponentValue ComponentValue::Single(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return SingleFromBits(bits);
}

ComponentValue ComponentValue::Double(double value) { return DoubleFromBits(BitsOf(value)); }

ComponentValue ComponentValue::Date(double days) { return DateFromBits(BitsOf(days)); }

ComponentValue ComponentValue::SingleFromBits(uint32_t bits) {
  ComponentValue v(ComponentValueType::Single);
  // The upper 32 bits become zero, so equal singles have equal bits_ and SingleBits can cut the
  // value back without loss.
  v.bits_ = bits;
  return v;
}

ComponentValue ComponentValue::DoubleFromBits(uint64_t bits) {
  ComponentValue v(ComponentValueType::Double);
  v.bits_ = bits;
  return v;
}

ComponentValue ComponentValue::DateFromBits(uint64_t bits) {
  ComponentValue v(ComponentValueType::Date);
  v.bits_ = bits;
  return v;
}

ComponentValue ComponentValue::Currency(int64_t tenThousandths) {
  ComponentValue v(ComponentValueType::Currency);
  // Shares integer_ with the integer types, and type_ alone tells them apart. An amount of 12.5 is
  // passed in as 125000.
  v.integer_ = tenThousandths;
  return v;
}

namespace {
// Takes the string by value and hands it back, so a factory can move its argument through the
// check. The limit counts bytes, not characters.
std::string CheckShort(std::string bytes, const char* what) {
  if (bytes.size() > kMaxShortStringLength) {
    throw std::length_error(std::string(what) + " longer than 255 bytes");
  }
  return bytes;
}
std::string CheckLong(std::string bytes, const char* what) {
  if (bytes.size() > kMaxLongLength) throw std::length_error(std::string(what) + " too long");
  return bytes;
}
}  // namespace

ComponentValue ComponentValue::String(std::string bytes) {
  ComponentValue v(ComponentValueType::String);
  v.bytes_ = CheckShort(std::move(bytes), "String");
  return v;
}

ComponentValue ComponentValue::LString(std::string bytes) {
  ComponentValue v(ComponentValueType::LString);
  v.bytes_ = CheckLong(std::move(bytes), "LString");
  return v;
}

ComponentValue ComponentValue::Ident(std::string name) {
  ComponentValue v(ComponentValueType::Ident);
  v.bytes_ = CheckShort(std::move(name), "Ident");
  return v;
}

ComponentValue ComponentValue::Utf8String(std::string utf8) {
  ComponentValue v(ComponentValueType::Utf8String);
  // The bytes are not checked for being valid UTF-8 here; conversion waits until AsText is called.
  v.bytes_ = CheckLong(std::move(utf8), "Utf8String");
  return v;
}

ComponentValue ComponentValue::WString(std::u16string text) {
  // Counts UTF-16 units, not bytes, so a character outside the basic plane counts as two.
  if (text.size() > kMaxLongLength) throw std::length_error("WString too long");
  ComponentValue v(ComponentValueType::WString);
  v.wide_ = std::move(text);
  return v;
}

ComponentValue ComponentValue::Binary(std::string bytes) {
  ComponentValue v(ComponentValueType::Binary);
  v.bytes_ = CheckLong(std::move(bytes), "Binary");
  return v;
}

ComponentValue ComponentValue::Set(std::vector<std::string> members) {
  for (const auto& member : members) {
    // An empty name would end the set early in a stream.
    if (member.empty()) throw std::invalid_argument("empty set member name");
    // Called for its check alone; it works on a copy, and the members are moved into the value
    // after all of them have passed.
    CheckShort(member, "Set member name");
  }
  ComponentValue v(ComponentValueType::Set);
  // Order and duplicates are kept as given, so two sets with the same names in a different order
  // compare unequal.
  v.setMembers_ = std::move(members);
  return v;
}

ComponentValue ComponentValue::List(std::vector<ComponentValue> elements) {
  ComponentValue v(ComponentValueType::List);
  // Elements may mix types and be lists themselves. kMaxComponentNesting is not applied here.
  v.elements_ = std::move(elements);
  return v;
}

ComponentValue ComponentValue::Collection(std::vector<CollectionItem> items) {
  ComponentValue v(ComponentValueType::Collection);
  v.items_ = std::move(items);
  return v;
}

// Currency is left out although it also uses integer_, so AsInteger refuses it instead of
// returning ten-thousandths as if they were whole units.
bool ComponentValue::IsInteger() const {
  return type_ == ComponentValueType::Int8 || type_ == ComponentValueType::Int16 ||
         type_ == ComponentValueType::Int32 || type_ == ComponentValueType::Int64;
}

// Does not return, which lets the accessors end on this call without a return value. AsInteger on
// a String yields "Invalid property value: integer expected, found String".
void ComponentValue::ThrowWrongType(const char* expected) const {
  throw EReadError(u"Invalid property value: " + Utf8ToUtf16(expected) + u" expected, found " +
                   Utf8ToUtf16(ComponentValueTypeName(type_)));
}

int64_t ComponentValue::AsInteger() const {
  if (!IsInteger()) ThrowWrongType("integer");
  return integer_;
}

bool ComponentValue::AsBoolean() const {
  if (type_ == ComponentValueType::True) return true;
  if (type_ == ComponentValueType::False) return false;
  ThrowWrongType("True or False");
}

// Returns a new string for each kind of text, converted to UTF-16 where needed. An Ident is not
// text here and throws; AsIdent reads it.
std::u16string ComponentValue::AsText() const {
  switch (type_) {
    case ComponentValueType::String:
    case ComponentValueType::LString: {
      std::u16string text;
      text.reserve(bytes_.size());
      // The step through unsigned char matters where char is signed: byte 0xE9 would otherwise be
      // sign-extended to 0xFFE9 instead of 0x00E9.
      for (const char c : bytes_) text += static_cast<char16_t>(static_cast<unsigned char>(c));
      return text;
    }
    case ComponentValueType::WString:
      return wide_;
    case ComponentValueType::Utf8String:
      return Utf8ToUtf16(bytes_);
    default:
      ThrowWrongType("string");
  }
}

// Like the other accessors that return a reference, this one points into the value itself, so the
// reference must not outlive the value or an assignment to it.
const std::string& ComponentValue::AsIdent() const {
  if (type_ != ComponentValueType::Ident) ThrowWrongType("identifier");
  return bytes_;
}

// Accepts the numeric types and gives the nearest thing a double can hold, so an Extended may lose
// precision. Callers that need the stored bits use ExtendedValue, DoubleBits or SingleBits.
double ComponentValue::AsReal() const {
  switch (type_) {
    case ComponentValueType::Extended:
      return ExtendedToDouble(ExtendedValue());
    case ComponentValueType::Double:
    case ComponentValueType::Date: {
      double value;
      std::memcpy(&value, &bits_, sizeof value);
      return value;
    }
    case ComponentValueType::Single: {
      // Narrowed before the copy, because copying four bytes straight from the 64-bit member would
      // pick the wrong half on a big-endian machine.
      const auto bits = static_cast<uint32_t>(bits_);
      float value;
      std::memcpy(&value, &bits, sizeof value);
      return value;
    }
    case ComponentValueType::Currency:
      // 125000 gives 12.5.
      return static_cast<double>(integer_) / 10000.0;
    default:
      // An Int64 beyond 2^53 may be rounded, as a double has 53 significant bits.
      if (IsInteger()) return static_cast<double>(integer_);
      ThrowWrongType("real");
  }
}

const std::string& ComponentValue::AsBytes() const {
  if (type_ != ComponentValueType::Binary) ThrowWrongType("binary");
  return bytes_;
}

const std::vector<std::string>& ComponentValue::AsSet() const {
  if (type_ != ComponentValueType::Set) ThrowWrongType("set");
  return setMembers_;
}

const std::vector<ComponentValue>& ComponentValue::AsList() const {
  if (type_ != ComponentValueType::List) ThrowWrongType("list");
  return elements_;
}

const std::vector<CollectionItem>& ComponentValue::AsCollection() const {
  if (type_ != ComponentValueType::Collection) ThrowWrongType("collection");
  return items_;
}

// Serves the types that keep their payload in bytes_, without conversion. AsBytes is narrower and
// takes Binary alone.
const std::string& ComponentValue::RawBytes() const {
  switch (type_) {
    case ComponentValueType::String:
    case ComponentValueType::LString:
    case ComponentValueType::Ident:
    case ComponentValueType::Utf8String:
    case ComponentValueType::Binary:
      return bytes_;
    default:
      ThrowWrongType("byte string");
  }
}

const std::u16string& ComponentValue::RawWideText() const {
  if (type_ != ComponentValueType::WString) ThrowWrongType("WString");
  return wide_;
}

uint32_t ComponentValue::SingleBits() const {
  if (type_ != ComponentValueType::Single) ThrowWrongType("Single");
  return static_cast<uint32_t>(bits_);
}

uint64_t ComponentValue::DoubleBits() const {
  // Date shares this accessor because both types hold the 64 bits of a double.
  if (type_ != ComponentValueType::Double && type_ != ComponentValueType::Date) {
    ThrowWrongType("Double or Date");
  }
  return bits_;
}

// Undoes Extended(const ExtendedBytes&) byte for byte, with no rounding through double.
ExtendedBytes ComponentValue::ExtendedValue() const {
  if (type_ != ComponentValueType::Extended) ThrowWrongType("Extended");
  ExtendedBytes out{};
  StoreLe64(out.data(), bits_);
  out[8] = static_cast<uint8_t>(signExponent_);
  out[9] = static_cast<uint8_t>(signExponent_ >> 8);
  return out;
}

int64_t ComponentValue::CurrencyValue() const {
  if (type_ != ComponentValueType::Currency) ThrowWrongType("Currency");
  return integer_;
}

// The type takes part, so an Int8 5 differs from an Int16 5, and 0.0 differs from -0.0 by its sign
// bit. Lists and collections are compared recursively and in order.
bool operator==(const ComponentValue& a, const ComponentValue& b) {
  // Unused members stay at their defaults, so a memberwise comparison is exact;
  // reals compare by bit pattern, which makes a NaN equal to itself.
  return a.type_ == b.type_ && a.integer_ == b.integer_ && a.bits_ == b.bits_ &&
         a.signExponent_ == b.signExponent_ && a.bytes_ == b.bytes_ && a.wide_ == b.wide_ &&
         a.setMembers_ == b.setMembers_ && a.elements_ == b.elements_ && a.items_ == b.items_;
}

bool operator==(const ComponentProperty& a, const ComponentProperty& b) {
  return a.name == b.name && a.value == b.value;
}

// An absent order equals another absent one but not a present one, even if that holds 0.
bool operator==(const CollectionItem& a, const CollectionItem& b) {
  return a.order == b.order && a.properties == b.properties;
}

// Scans in stored order and compares the whole name, case included, so "Font" does not find
// "Font.Style". The pointer leads into properties and becomes invalid when that vector is changed
// or destroyed.
const ComponentValue* ComponentNode::FindProperty(std::string_view propertyName) const {
  for (const auto& property : properties) {
    if (property.name == propertyName) return &property.value;
  }
  return nullptr;
}

// childPosition is compared whether or not kFilerChildPosition is set, so nodes without the flag
// should leave it Null to compare equal. Children are compared recursively and in order.
bool operator==(const ComponentNode& a, const ComponentNode& b) {
  return a.filerFlags == b.filerFlags && a.childPosition == b.childPosition &&
         a.className == b.className && a.name == b.name && a.properties == b.properties &&
         a.children == b.children;
}
