/*
 * Checks conversion between doubles and ten-byte extended values, then how ComponentValue chooses,
 * converts and refuses types. The conversion tests send table rows through DoubleToExtended and
 * ExtendedToDouble and compare raw bits, with NaN handled apart. The value tests build values with
 * the static factories and read them back through the As accessors. Two kinds of failure are
 * provoked as well: EReadError from an accessor of the wrong kind, and standard exceptions from a
 * factory given something it cannot hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/components/ComponentTree.h"
#include "platform/runtime/Exceptions.h"

namespace {

// Comparing bits keeps 0.0 and -0.0 apart: == calls them equal, but their patterns differ in the
// top bit. Copying with memcpy reads the representation without breaking the aliasing rules.
uint64_t BitsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Byte patterns as an x87 FPU stores them (fstp tbyte).
struct ExactExtended {
  const char* label;
  double value;
  // Little-endian: eight bytes of significand with an explicit integer bit, then sign and exponent
  // with a bias of 0x3FFF. For -0.1 the last two bytes read 0xBFFB: the sign is set, the exponent
  // is 0x3FFB - 0x3FFF = -4 and the significand is about 1.6, giving -1.6 * 2^-4.
  ExtendedBytes bytes;
};

// A double has 53 significant bits and this format 64, so the low 11 bits are zero in these rows
// and nothing is lost either way. The smallest subnormal, 2^-1074, is a normal number here: 0x3BCD
// - 0x3FFF = -1074.
const ExactExtended kExactExtended[] = {
    {"1.5", 1.5, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0xFF, 0x3F}},
    {"-0.1", -0.1, {0x00, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0xBF}},
    {"0", 0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"-0", -0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
    {"1e300", 1e300, {0x00, 0xE0, 0xAC, 0x03, 0x40, 0xE4, 0x21, 0xBF, 0xE3, 0x43}},
    {"largest double",
     std::numeric_limits<double>::max(),
     {0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x43}},
    {"smallest subnormal",
     std::numeric_limits<double>::denorm_min(),
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xCD, 0x3B}},
    {"infinity",
     std::numeric_limits<double>::infinity(),
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xFF, 0x7F}},
};

TEST(ExtendedConversion, DoublesConvertExactlyBothWays) {
  for (const auto& c : kExactExtended) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(DoubleToExtended(c.value), c.bytes);
    EXPECT_EQ(BitsOf(ExtendedToDouble(c.bytes)), BitsOf(c.value));
  }
}

// These patterns use significand bits a double lacks, or exponents outside its range. For 0.1 the
// low 11 bits are 0x4CD, above the halfway point 0x400, so it rounds up. Exactly 0x400 is a tie
// and goes to the even neighbour 1.0, while 0x408 goes up to 1 + 2^-52. Out-of-range values end as
// zero or infinity.
TEST(ExtendedConversion, WiderValuesRoundToNearestDouble) {
  const struct {
    const char* label;
    ExtendedBytes bytes;
    double expected;
  } cases[] = {
      {"0.1 in extended precision",
       {0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F},
       0.1},
      {"1 + 2^-53 ties to even", {0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xFF, 0x3F}, 1.0},
      {"1 + 2^-53 + 2^-60 rounds up",
       {0x08, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xFF, 0x3F},
       1.0 + 0x1p-52},
      {"1e-4000 underflows", {0xC0, 0x05, 0x38, 0x4F, 0x86, 0x73, 0x3D, 0x9C, 0x17, 0x0C}, 0.0},
      {"1e4000 overflows",
       {0x61, 0x8C, 0x55, 0xFE, 0x23, 0x83, 0xBA, 0xD1, 0xE6, 0x73},
       std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(BitsOf(ExtendedToDouble(c.bytes)), BitsOf(c.expected));
  }
}

TEST(ExtendedConversion, NanStaysNan) {
  const ExtendedBytes quietNan = DoubleToExtended(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(quietNan, (ExtendedBytes{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}));
  // NaN is unequal even to itself, so EXPECT_EQ on the doubles would fail here.
  EXPECT_TRUE(std::isnan(ExtendedToDouble(quietNan)));
}

// Rows sit on both sides of the signed 8, 16 and 32-bit limits, where an off-by-one would show:
// 127 is still Int8 and 128 needs Int16, but -128 fits Int8.
TEST(ComponentValue, IntegerTakesTheSmallestTypeThatHoldsIt) {
  const struct {
    int64_t value;
    ComponentValueType type;
  } cases[] = {
      {127, ComponentValueType::Int8},
      {128, ComponentValueType::Int16},
      {-128, ComponentValueType::Int8},
      {-129, ComponentValueType::Int16},
      {32767, ComponentValueType::Int16},
      {32768, ComponentValueType::Int32},
      {-32768, ComponentValueType::Int16},
      {-32769, ComponentValueType::Int32},
      {2147483647, ComponentValueType::Int32},
      {2147483648, ComponentValueType::Int64},
      {-2147483648LL, ComponentValueType::Int32},
      {-2147483649LL, ComponentValueType::Int64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const ComponentValue v = ComponentValue::Integer(c.value);
    EXPECT_EQ(v.Type(), c.type);
    EXPECT_EQ(v.AsInteger(), c.value);
  }
}

TEST(ComponentValue, AccessorsConvertTheirTypes) {
  EXPECT_EQ(ComponentValue::String("Caf\xE9").AsText(), u"Caf\u00E9");  // Latin-1
  // 300 characters are more than the 255 String accepts, so this text needs LString.
  EXPECT_EQ(ComponentValue::LString(std::string(300, '\xFF')).AsText(),
            std::u16string(300, u'\u00FF'));
  EXPECT_EQ(ComponentValue::WString(u"\u5BC6\u7801").AsText(), u"\u5BC6\u7801");
  EXPECT_EQ(ComponentValue::Utf8String("\xE5\xAF\x86").AsText(), u"\u5BC6");

  // The reals below are exact in binary, so plain equality needs no tolerance.
  EXPECT_EQ(ComponentValue::Extended(1.5).AsReal(), 1.5);
  EXPECT_EQ(ComponentValue::Single(0.25f).AsReal(), 0.25);
  EXPECT_EQ(ComponentValue::Double(-2.5).AsReal(), -2.5);
  EXPECT_EQ(ComponentValue::Date(45000.5).AsReal(), 45000.5);
  // Currency is given in ten-thousandths: -15000 / 10000 = -1.5.
  EXPECT_EQ(ComponentValue::Currency(-15000).AsReal(), -1.5);
  EXPECT_EQ(ComponentValue::Integer(-300).AsReal(), -300.0);

  EXPECT_TRUE(ComponentValue::Boolean(true).AsBoolean());
  EXPECT_FALSE(ComponentValue::Boolean(false).AsBoolean());
  EXPECT_EQ(ComponentValue::Integer(ComponentValueType::Int64, 5).AsInteger(), 5);
  EXPECT_EQ(ComponentValue::Ident("alClient").AsIdent(), "alClient");
  // The explicit length matters: built from the bare literal, the string would stop at the leading
  // zero byte and be empty.
  EXPECT_EQ(ComponentValue::Binary(std::string("\0\x01", 2)).AsBytes(), std::string("\0\x01", 2));
  EXPECT_EQ(ComponentValue::Set({"fsBold", "fsItalic"}).AsSet(),
            (std::vector<std::string>{"fsBold", "fsItalic"}));
}

TEST(ComponentValue, AccessorOfAnotherKindNamesTheExpectedType) {
  using Accessor = std::function<void(const ComponentValue&)>;
  const struct {
    const char* accessor;
    // Returning void lets accessors with different result types share one table; the result is
    // dropped because only the exception counts.
    Accessor call;
    ComponentValue value;
    // The last word is the value's actual type, so Integer(1) shows up as Int8, Boolean(true) as
    // True and a default-constructed value as Null.
    const char* message;
  } cases[] = {
      {"AsInteger", [](const ComponentValue& v) { v.AsInteger(); }, ComponentValue::String("1"),
       "Invalid property value: integer expected, found String"},
      {"AsInteger", [](const ComponentValue& v) { v.AsInteger(); }, ComponentValue::Currency(1),
       "Invalid property value: integer expected, found Currency"},
      {"AsBoolean", [](const ComponentValue& v) { v.AsBoolean(); }, ComponentValue::Integer(1),
       "Invalid property value: True or False expected, found Int8"},
      {"AsText", [](const ComponentValue& v) { v.AsText(); }, ComponentValue::Ident("x"),
       "Invalid property value: string expected, found Ident"},
      {"AsIdent", [](const ComponentValue& v) { v.AsIdent(); }, ComponentValue::String("x"),
       "Invalid property value: identifier expected, found String"},
      {"AsReal", [](const ComponentValue& v) { v.AsReal(); }, ComponentValue::Boolean(true),
       "Invalid property value: real expected, found True"},
      {"AsBytes", [](const ComponentValue& v) { v.AsBytes(); }, ComponentValue::LString("x"),
       "Invalid property value: binary expected, found LString"},
      {"AsSet", [](const ComponentValue& v) { v.AsSet(); }, ComponentValue::List({}),
       "Invalid property value: set expected, found List"},
      {"AsList", [](const ComponentValue& v) { v.AsList(); }, ComponentValue::Nil(),
       "Invalid property value: list expected, found Nil"},
      {"AsCollection", [](const ComponentValue& v) { v.AsCollection(); }, ComponentValue(),
       "Invalid property value: collection expected, found Null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accessor);
    try {
      c.call(c.value);
      // Reached only if the accessor returned normally. The failure is not fatal, so the remaining
      // rows still run.
      ADD_FAILURE() << "no EReadError";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ComponentValue, ConstructorsRejectWhatNoStreamHolds) {
  EXPECT_THROW(ComponentValue::String(std::string(256, 'x')), std::length_error);
  EXPECT_THROW(ComponentValue::Ident(std::string(256, 'x')), std::length_error);
  // In the stream a zero length byte ends a set, so an empty member could not be told from the
  // end.
  EXPECT_THROW(ComponentValue::Set({"a", ""}), std::invalid_argument);
  EXPECT_THROW(ComponentValue::Integer(ComponentValueType::Int8, 128), std::out_of_range);
  EXPECT_THROW(ComponentValue::Integer(ComponentValueType::Int16, -32769), std::out_of_range);
  EXPECT_THROW(ComponentValue::Integer(ComponentValueType::String, 1), std::invalid_argument);
  // 255 is the largest length that fits the one-byte length prefix, so it must still be accepted.
  EXPECT_NO_THROW(ComponentValue::String(std::string(255, 'x')));
}

}  // namespace
