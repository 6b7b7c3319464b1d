#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/components/ComponentStreamReader.h"
#include "platform/components/ComponentStreamWriter.h"
#include "platform/runtime/Exceptions.h"

namespace {

// One stream with every value type, both filer-flag forms and a child, put
// together by hand.
const std::vector<uint8_t> kStream = {
    'T', 'P', 'F', '0',                            // signature
    0xF3,                                          // prefix: inherited | child position
    0x02, 0x05,                                    //   child position: Int8 5
    0x05, 'T', 'F', 'o', 'r', 'm',                 // class name
    0x04, 'M', 'a', 'i', 'n',                      // component name
    0x01, 'A', 0x02, 0x85,                         // A = Int8 -123
    0x01, 'B', 0x03, 0xD4, 0xFE,                   // B = Int16 -300
    0x01, 'C', 0x04, 0xA0, 0x86, 0x01, 0x00,       // C = Int32 100000
    0x01, 'D', 0x13, 0x00, 0x00, 0x00, 0x00,       // D = Int64 2^40
    0x00, 0x01, 0x00, 0x00,                        //
    0x01, 'E', 0x05, 0x00, 0x00, 0x00, 0x00,       // E = Extended 1.5
    0x00, 0x00, 0x00, 0xC0, 0xFF, 0x3F,            //
    0x01, 'F', 0x06, 0x02, 'H', 'i',               // F = String 'Hi'
    0x01, 'G', 0x07, 0x03, 'a', 'l', 'X',          // G = Ident alX
    0x01, 'H', 0x08,                               // H = False
    0x01, 'I', 0x09,                               // I = True
    0x01, 'J', 0x0A, 0x03, 0x00, 0x00, 0x00,       // J = Binary, 3 bytes:
    0xDE, 0xAD, 0x00,                              //   DE AD 00
    0x01, 'K', 0x0B, 0x01, 'a', 0x02, 'b', 'c',    // K = Set [a, bc]
    0x00,                                          //   end of set
    0x01, 'L', 0x0C, 0x03, 0x00, 0x00, 0x00,       // L = LString, 3 bytes:
    'x', 'y', 'z',                                 //   'xyz'
    0x01, 'M', 0x0D,                               // M = Nil
    0x01, 'N', 0x0E,                               // N = Collection
    0x02, 0x07,                                    //   item order: Int8 7
    0x01,                                          //   item start (List)
    0x01, 'W', 0x02, 0x0A,                         //     W = Int8 10
    0x00,                                          //   end of item
    0x01, 0x00,                                    //   item without order or properties
    0x00,                                          //   end of collection
    0x01, 'O', 0x0F, 0x00, 0x00, 0xC0, 0x3F,       // O = Single 1.5
    0x01, 'P', 0x10, 0x98, 0x3A, 0x00, 0x00,       // P = Currency 1.5 (15000)
    0x00, 0x00, 0x00, 0x00,                        //
    0x01, 'Q', 0x11, 0x00, 0x00, 0x00, 0x00,       // Q = Date 2.25
    0x00, 0x00, 0x02, 0x40,                        //
    0x01, 'R', 0x12, 0x01, 0x00, 0x00, 0x00,       // R = WString, 1 unit:
    0xC6, 0x5B,                                    //   U+5BC6
    0x01, 'S', 0x14, 0x02, 0x00, 0x00, 0x00,       // S = Utf8String, 2 bytes:
    0xC3, 0xA9,                                    //   U+00E9
    0x01, 'T', 0x15, 0x00, 0x00, 0x00, 0x00,       // T = Double -2
    0x00, 0x00, 0x00, 0xC0,                        //
    0x01, 'U', 0x01,                               // U = List
    0x02, 0x01,                                    //   Int8 1
    0x06, 0x01, 'a',                               //   String 'a'
    0x01, 0x00,                                    //   empty List
    0x00,                                          //   end of list
    0x00,                                          // end of properties
    0x07, 'T', 'B', 'u', 't', 't', 'o', 'n',       // child: class name
    0x02, 'B', '1',                                //   component name
    0x00,                                          //   end of properties
    0x00,                                          //   end of children
    0xF4,                                          // child: prefix: inline
    0x06, 'T', 'F', 'r', 'a', 'm', 'e',            //   class name
    0x00,                                          //   no component name
    0x00,                                          //   end of properties
    0x00,                                          //   end of children
    0x00,                                          // end of children
};

ComponentNode ExpectedTree() {
  ComponentNode root;
  root.filerFlags = kFilerInherited | kFilerChildPosition;
  root.childPosition = ComponentValue::Integer(5);
  root.className = "TForm";
  root.name = "Main";

  CollectionItem ordered;
  ordered.order = ComponentValue::Integer(7);
  ordered.properties = {{"W", ComponentValue::Integer(10)}};

  root.properties = {
      {"A", ComponentValue::Integer(-123)},
      {"B", ComponentValue::Integer(-300)},
      {"C", ComponentValue::Integer(100000)},
      {"D", ComponentValue::Integer(int64_t{1} << 40)},
      {"E", ComponentValue::Extended(1.5)},
      {"F", ComponentValue::String("Hi")},
      {"G", ComponentValue::Ident("alX")},
      {"H", ComponentValue::Boolean(false)},
      {"I", ComponentValue::Boolean(true)},
      {"J", ComponentValue::Binary(std::string("\xDE\xAD\x00", 3))},
      {"K", ComponentValue::Set({"a", "bc"})},
      {"L", ComponentValue::LString("xyz")},
      {"M", ComponentValue::Nil()},
      {"N", ComponentValue::Collection({ordered, CollectionItem{}})},
      {"O", ComponentValue::Single(1.5f)},
      {"P", ComponentValue::Currency(15000)},
      {"Q", ComponentValue::Date(2.25)},
      {"R", ComponentValue::WString(u"\u5BC6")},
      {"S", ComponentValue::Utf8String("\xC3\xA9")},
      {"T", ComponentValue::Double(-2.0)},
      {"U", ComponentValue::List({ComponentValue::Integer(1), ComponentValue::String("a"),
                                  ComponentValue::List({})})},
  };

  ComponentNode button;
  button.className = "TButton";
  button.name = "B1";
  ComponentNode frame;
  frame.filerFlags = kFilerInline;
  frame.className = "TFrame";
  root.children = {button, frame};
  return root;
}

TEST(ComponentStreamKnownAnswer, ReaderBuildsTheExpectedTree) {
  const ComponentNode tree = ReadComponentTree(kStream.data(), kStream.size());
  const ComponentNode expected = ExpectedTree();
  // Property by property first, so that a mismatch names the property.
  ASSERT_EQ(tree.properties.size(), expected.properties.size());
  for (size_t i = 0; i < expected.properties.size(); ++i) {
    SCOPED_TRACE(expected.properties[i].name);
    EXPECT_EQ(tree.properties[i].name, expected.properties[i].name);
    EXPECT_EQ(tree.properties[i].value.Type(), expected.properties[i].value.Type());
    EXPECT_TRUE(tree.properties[i].value == expected.properties[i].value);
  }
  EXPECT_TRUE(tree == expected);
  EXPECT_EQ(tree.FindProperty("R")->AsText(), u"\u5BC6");
  EXPECT_EQ(tree.FindProperty("Z"), nullptr);
}

TEST(ComponentStreamKnownAnswer, WriterProducesTheSameBytes) {
  EXPECT_EQ(WriteComponentTree(ExpectedTree()), kStream);
}

TEST(ComponentStreamKnownAnswer, BytesAfterTheRootAreIgnored) {
  std::vector<uint8_t> padded = kStream;
  padded.insert(padded.end(), {0xFF, 0x00, 'x'});
  EXPECT_TRUE(ReadComponentTree(padded.data(), padded.size()) == ExpectedTree());
}

TEST(ComponentStreamKnownAnswer, EveryTruncationIsAReadError) {
  for (size_t length = 0; length < kStream.size(); ++length) {
    SCOPED_TRACE(length);
    // A copy of exactly that length, so that ASan sees any read past its end.
    const std::vector<uint8_t> cut(kStream.begin(),
                                   kStream.begin() + static_cast<std::ptrdiff_t>(length));
    try {
      ReadComponentTree(cut.data(), cut.size());
      ADD_FAILURE() << "no EReadError";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), length < 4 ? "Invalid stream format" : "Stream read error");
    }
  }
}

}  // namespace
