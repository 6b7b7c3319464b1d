#pragma once
// The in-memory form of a window description: a tree of components, each with
// its class name, component name, typed property values and children. The
// binary stream reader builds it, the window layer consumes it, the stream
// writer and the description compiler produce it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The value-type bytes of the binary component stream.
enum class ComponentValueType : uint8_t {
  Null = 0,  // only ends lists and collections; no property holds it
  List = 1,
  Int8 = 2,
  Int16 = 3,
  Int32 = 4,
  Extended = 5,
  String = 6,
  Ident = 7,
  False = 8,
  True = 9,
  Binary = 10,
  Set = 11,
  LString = 12,
  Nil = 13,
  Collection = 14,
  Single = 15,
  Currency = 16,
  Date = 17,
  WString = 18,
  Int64 = 19,
  Utf8String = 20,
  Double = 21,
};

constexpr uint8_t kLastComponentValueType = static_cast<uint8_t>(ComponentValueType::Double);

// The type's name as used in error messages ("Int16", "WString", ...).
const char* ComponentValueTypeName(ComponentValueType type);

// Bits of ComponentNode::filerFlags.
constexpr uint8_t kFilerInherited = 1;
constexpr uint8_t kFilerChildPosition = 2;
constexpr uint8_t kFilerInline = 4;
constexpr uint8_t kFilerFlagMask = kFilerInherited | kFilerChildPosition | kFilerInline;

// Deepest nesting that streams and descriptions may have. The root component
// is level 1; every child component, list or collection adds a level. The
// bound keeps recursion over untrusted input shallow.
constexpr int kMaxComponentNesting = 64;

// Length limits of the stream's length-prefixed fields.
constexpr size_t kMaxShortStringLength = 255;
constexpr size_t kMaxLongLength = 0x7FFFFFFF;

// The 10 little-endian bytes of an x87 80-bit extended real: 64-bit
// significand (explicit integer bit), then sign and 15-bit exponent.
using ExtendedBytes = std::array<uint8_t, 10>;
// Exact: every double has an extended representation.
ExtendedBytes DoubleToExtended(double value);
// Rounds to the nearest double; out-of-range values become infinities or zeros.
double ExtendedToDouble(const ExtendedBytes& bytes);

class ComponentValue;
struct CollectionItem;

// One typed value. Built through the named constructors, which keep the
// payload consistent with the type; read through the As... accessors, which
// throw EReadError naming the expected type when the value is of another kind.
// Byte payloads (String, LString, Ident, Utf8String, Binary) are kept exactly
// as stored, and reals keep their bit patterns, so a stream read and written
// again is unchanged.
class ComponentValue {
 public:
  // A Null value: the state of a default-constructed value, never written.
  ComponentValue() = default;

  static ComponentValue Nil();
  static ComponentValue Boolean(bool value);
  // The smallest of Int8, Int16, Int32 and Int64 that holds the value.
  static ComponentValue Integer(int64_t value);
  // An integer of the given type; std::invalid_argument if the type is not an
  // integer type, std::out_of_range if the value does not fit it.
  static ComponentValue Integer(ComponentValueType type, int64_t value);
  static ComponentValue Extended(double value);
  static ComponentValue Extended(const ExtendedBytes& bytes);
  static ComponentValue Single(float value);
  static ComponentValue Double(double value);
  // Days since 1899-12-30, the fraction being the time of day.
  static ComponentValue Date(double days);
  // The same from bit patterns, which no floating-point register ever touches
  // (an x87 load would quiet a signalling NaN).
  static ComponentValue SingleFromBits(uint32_t bits);
  static ComponentValue DoubleFromBits(uint64_t bits);
  static ComponentValue DateFromBits(uint64_t bits);
  // Currency amounts are fixed point: units of 1/10000.
  static ComponentValue Currency(int64_t tenThousandths);
  // String and Ident hold at most 255 bytes (std::length_error otherwise).
  static ComponentValue String(std::string bytes);
  static ComponentValue LString(std::string bytes);
  static ComponentValue Ident(std::string name);
  static ComponentValue Utf8String(std::string utf8);
  static ComponentValue WString(std::u16string text);
  static ComponentValue Binary(std::string bytes);
  static ComponentValue Set(std::vector<std::string> members);
  static ComponentValue List(std::vector<ComponentValue> elements);
  static ComponentValue Collection(std::vector<CollectionItem> items);

  ComponentValueType Type() const { return type_; }
  bool IsInteger() const;

  // Int8, Int16, Int32, Int64.
  int64_t AsInteger() const;
  // True, False.
  bool AsBoolean() const;
  // String and LString (bytes taken as Latin-1), WString, Utf8String.
  std::u16string AsText() const;
  const std::string& AsIdent() const;
  // Extended, Double, Single, Date, Currency and the integer types.
  double AsReal() const;
  const std::string& AsBytes() const;
  const std::vector<std::string>& AsSet() const;
  const std::vector<ComponentValue>& AsList() const;
  const std::vector<CollectionItem>& AsCollection() const;

  // Exact payloads, as the stream stores them.
  // String, LString, Ident, Utf8String, Binary.
  const std::string& RawBytes() const;
  // WString.
  const std::u16string& RawWideText() const;
  // Single.
  uint32_t SingleBits() const;
  // Double, Date.
  uint64_t DoubleBits() const;
  // Extended.
  ExtendedBytes ExtendedValue() const;
  // Currency, in units of 1/10000.
  int64_t CurrencyValue() const;

  friend bool operator==(const ComponentValue& a, const ComponentValue& b);
  friend bool operator!=(const ComponentValue& a, const ComponentValue& b) { return !(a == b); }

 private:
  explicit ComponentValue(ComponentValueType type) : type_(type) {}
  [[noreturn]] void ThrowWrongType(const char* expected) const;

  ComponentValueType type_ = ComponentValueType::Null;
  int64_t integer_ = 0;        // integers, Currency
  uint64_t bits_ = 0;          // Single, Double, Date; Extended significand
  uint16_t signExponent_ = 0;  // Extended
  std::string bytes_;
  std::u16string wide_;
  std::vector<std::string> setMembers_;
  std::vector<ComponentValue> elements_;
  std::vector<CollectionItem> items_;
};

struct ComponentProperty {
  std::string name;  // may be dotted: "Font.Style"
  ComponentValue value;
};

bool operator==(const ComponentProperty& a, const ComponentProperty& b);
inline bool operator!=(const ComponentProperty& a, const ComponentProperty& b) { return !(a == b); }

// One item of a collection property, optionally carrying its order.
struct CollectionItem {
  // An Int8, Int16 or Int32 value when present.
  std::optional<ComponentValue> order;
  std::vector<ComponentProperty> properties;
};

bool operator==(const CollectionItem& a, const CollectionItem& b);
inline bool operator!=(const CollectionItem& a, const CollectionItem& b) { return !(a == b); }

struct ComponentNode {
  uint8_t filerFlags = 0;  // kFiler... bits
  // An Int8, Int16 or Int32 value; meaningful only with kFilerChildPosition.
  ComponentValue childPosition;
  std::string className;
  std::string name;
  std::vector<ComponentProperty> properties;
  std::vector<ComponentNode> children;

  // The first property of that name, or nullptr.
  const ComponentValue* FindProperty(std::string_view propertyName) const;
};

bool operator==(const ComponentNode& a, const ComponentNode& b);
inline bool operator!=(const ComponentNode& a, const ComponentNode& b) { return !(a == b); }
