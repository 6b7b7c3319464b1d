/*
 * Feeds broken byte streams to the reader and impossible trees to the writer, and checks that both
 * refuse them in the expected way. The builders assemble streams from a few shared pieces, and the
 * parameterised test compares the exact message of each EReadError. The nesting tests tie both
 * sides together: a stream at the depth limit must survive being read and written back, and one
 * level more must be refused.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/components/ComponentStreamReader.h"
#include "platform/components/ComponentStreamWriter.h"
#include "platform/runtime/Exceptions.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// These constants are initialised in the order they are written, so kPropertyX must stay below the
// pieces it joins. A name in the format is a length byte followed by its characters.
const Bytes kSignature = {'T', 'P', 'F', '0'};
// Class "C", no name: the start of a component before its properties.
const Bytes kComponentHead = {0x01, 'C', 0x00};
// Signature and component head, then a property "X" whose value follows.
const Bytes kPropertyX = Concat({kSignature, kComponentHead, {0x01, 'X'}});
// What closes the component after that value: end of properties, of children.
const Bytes kTail = {0x00, 0x00};

// depth components, each the only child of the one before.
Bytes NestedComponents(int depth) {
  Bytes out = kSignature;
  // Each round writes class "C", an empty name and the end of the properties, which leaves the
  // child list open for the next round. The zeros after the loop close those lists from the inside
  // out: depth 2 gives two heads of four bytes and then 00 00.
  for (int i = 0; i < depth; ++i) out.insert(out.end(), {0x01, 'C', 0x00, 0x00});
  out.insert(out.end(), static_cast<size_t>(depth), 0x00);
  return out;
}

// A root component whose property holds lists nested depth deep.
Bytes NestedLists(int depth) {
  Bytes out = kPropertyX;
  // 0x01 opens a list and 0x00 ends one. The root counts as the first level, so 64 lists reach
  // level 65.
  out.insert(out.end(), static_cast<size_t>(depth), 0x01);
  out.insert(out.end(), static_cast<size_t>(depth), 0x00);
  out.insert(out.end(), kTail.begin(), kTail.end());
  return out;
}

// A root component whose property holds collections nested depth deep, each
// the value of property "Y" of the only item of the one before.
Bytes NestedCollections(int depth) {
  Bytes out = kPropertyX;
  for (int i = 0; i < depth; ++i) {
    out.insert(out.end(), {0x0E, 0x01});  // Collection, item start
    // The innermost item gets no property, so depth 2 gives 0E 01 01 'Y' 0E 01, followed by two
    // pairs of zeros.
    if (i + 1 < depth) out.insert(out.end(), {0x01, 'Y'});
  }
  for (int i = 0; i < depth; ++i) out.insert(out.end(), {0x00, 0x00});  // end item, collection
  out.insert(out.end(), kTail.begin(), kTail.end());
  return out;
}

struct MalformedCase {
  const char* label;
  Bytes bytes;
  const char* message;
};

// GoogleTest finds this overload by the argument's type and prints the label for a case instead of
// the raw bytes of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.label; }

class MalformedStream : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedStream, IsAReadErrorWithItsMessage) {
  const Bytes& bytes = GetParam().bytes;
  try {
    ReadComponentTree(bytes.data(), bytes.size());
    ADD_FAILURE() << "no EReadError";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

const char* const kInvalidFormat = "Invalid stream format";
const char* const kReadError = "Stream read error";
const char* const kTooDeep = "Stream nesting too deep";

// A length that runs past the end is a read error: the String claims 5 bytes and has 1, and the
// two WString units need 4 bytes and have 3. A negative length is a format error: 00 00 00 80 is
// -2^31, lowest byte first. A flags prefix has F in its high four bits and the flags in the low
// four, so F0 carries none and F8 an unknown one. The million lists must hit the depth check
// before recursion can exhaust the stack.
INSTANTIATE_TEST_SUITE_P(
    Reader, MalformedStream,
    testing::ValuesIn(std::vector<MalformedCase>{
        {"empty", {}, kInvalidFormat},
        {"short signature", {'T', 'P', 'F'}, kInvalidFormat},
        {"wrong signature", Concat({{'T', 'P', 'F', '1'}, kComponentHead, kTail}), kInvalidFormat},
        {"unknown value type", Concat({kPropertyX, {0x16}, kTail}), kInvalidFormat},
        {"Null as a property value", Concat({kPropertyX, {0x00}, kTail}), kInvalidFormat},
        {"String longer than what is left", Concat({kPropertyX, {0x06, 0x05, 'a'}}), kReadError},
        {"LString longer than what is left",
         Concat({kPropertyX, {0x0C, 0x10, 0x00, 0x00, 0x00, 'a'}}), kReadError},
        {"Binary of 2^31-1 bytes", Concat({kPropertyX, {0x0A, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}}),
         kReadError},
        {"WString units past the end",
         Concat({kPropertyX, {0x12, 0x02, 0x00, 0x00, 0x00, 'A', 0x00, 'B'}}), kReadError},
        {"WString of 2^31-1 units", Concat({kPropertyX, {0x12, 0xFF, 0xFF, 0xFF, 0x7F}, kTail}),
         kReadError},
        {"negative LString length", Concat({kPropertyX, {0x0C, 0xFF, 0xFF, 0xFF, 0xFF}, kTail}),
         kInvalidFormat},
        {"negative Binary length", Concat({kPropertyX, {0x0A, 0x00, 0x00, 0x00, 0x80}, kTail}),
         kInvalidFormat},
        {"negative WString count", Concat({kPropertyX, {0x12, 0xFE, 0xFF, 0xFF, 0xFF}, kTail}),
         kInvalidFormat},
        {"negative Utf8String length", Concat({kPropertyX, {0x14, 0xFF, 0xFF, 0xFF, 0xFF}, kTail}),
         kInvalidFormat},
        {"prefix without flags", Concat({kSignature, {0xF0}, kComponentHead, kTail}),
         kInvalidFormat},
        {"prefix with an unknown flag", Concat({kSignature, {0xF8}, kComponentHead, kTail}),
         kInvalidFormat},
        {"child position that is a String",
         Concat({kSignature, {0xF2, 0x06, 0x01, '1'}, kComponentHead, kTail}), kInvalidFormat},
        {"child position that is an Int64",
         Concat({kSignature, {0xF2, 0x13, 1, 0, 0, 0, 0, 0, 0, 0}, kComponentHead, kTail}),
         kInvalidFormat},
        {"collection item opening with a String",
         Concat({kPropertyX, {0x0E, 0x06, 0x00, 0x00}, kTail}), kInvalidFormat},
        {"collection item order without the item start",
         Concat({kPropertyX, {0x0E, 0x02, 0x01, 0x02, 0x00, 0x00}, kTail}), kInvalidFormat},
        {"collection item order of type Int64",
         Concat({kPropertyX, {0x0E, 0x13, 1, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00}, kTail}),
         kInvalidFormat},
        {"65 nested components", NestedComponents(65), kTooDeep},
        {"64 nested lists below the root", NestedLists(64), kTooDeep},
        {"64 nested collections below the root", NestedCollections(64), kTooDeep},
        {"a million nested lists", NestedLists(1000000), kTooDeep},
    }),
    [](const testing::TestParamInfo<MalformedCase>& param) {
      std::string name;
      // GoogleTest accepts only letters, digits and underscores here, so "wrong signature" becomes
      // wrong_signature. Labels must still differ after this change, because duplicate test names
      // are refused.
      for (const char c : std::string(param.param.label)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

// The root takes up one level itself, which is why the lists and collections go one less deep than
// the components.
TEST(ComponentStreamNesting, DeepestAllowedLevelsReadAndWriteBack) {
  for (const Bytes& bytes :
       {NestedComponents(kMaxComponentNesting), NestedLists(kMaxComponentNesting - 1),
        NestedCollections(kMaxComponentNesting - 1)}) {
    const ComponentNode tree = ReadComponentTree(bytes.data(), bytes.size());
    EXPECT_EQ(WriteComponentTree(tree), bytes);
  }
}

TEST(ComponentStreamNesting, WriterRefusesWhatTheReaderWouldRefuse) {
  ComponentNode tree;
  tree.className = "C";
  ComponentNode* leaf = &tree;
  // The root is level 1, so leaf ends on the last allowed level. The pointer stays valid because
  // each children vector gets just one element in this loop.
  for (int level = 2; level <= kMaxComponentNesting; ++level) {
    leaf->children.emplace_back();
    leaf = &leaf->children.back();
    leaf->className = "C";
  }
  EXPECT_NO_THROW(WriteComponentTree(tree));
  leaf->children.push_back(*leaf);
  EXPECT_THROW(WriteComponentTree(tree), std::length_error);

  ComponentNode lists;
  lists.className = "C";
  // This empty list is level 2, directly below the root, so the wrapping starts at 3 and the value
  // ends exactly at the limit. One more wrap below goes past it.
  ComponentValue value = ComponentValue::List({});
  for (int level = 3; level <= kMaxComponentNesting; ++level) {
    value = ComponentValue::List({value});
  }
  lists.properties = {{"X", value}};
  EXPECT_NO_THROW(WriteComponentTree(lists));
  lists.properties = {{"X", ComponentValue::List({value})}};
  EXPECT_THROW(WriteComponentTree(lists), std::length_error);
}

ComponentNode Simple(std::vector<ComponentProperty> properties) {
  ComponentNode node;
  node.className = "C";
  node.properties = std::move(properties);
  return node;
}

TEST(ComponentStreamWriter, RejectsTreesThatNoStreamCanHold) {
  using Make = std::function<ComponentNode()>;
  const struct {
    const char* label;
    Make make;
  } cases[] = {
      {"Null property value",
       [] {
         return Simple({{"X", ComponentValue()}});
       }},
      {"Null inside a list",
       [] {
         // A Null is type byte 0, which a reader would take for the end of the list.
         return Simple({{"X", ComponentValue::List({ComponentValue()})}});
       }},
      {"empty property name",
       [] {
         // An empty name would be a zero length byte, and that already means the end of the
         // properties.
         return Simple({{"", ComponentValue::Nil()}});
       }},
      {"property name of 256 bytes",
       [] {
         // The length has to fit in one byte, so 255 is the longest name possible.
         return Simple({{std::string(256, 'p'), ComponentValue::Nil()}});
       }},
      {"empty property name in a collection item",
       [] {
         CollectionItem item;
         item.properties = {{"", ComponentValue::Nil()}};
         return Simple({{"X", ComponentValue::Collection({item})}});
       }},
      {"collection order of type Int64",
       [] {
         CollectionItem item;
         // The type is forced here, since the value 1 would fit a smaller one. The reader refuses
         // an Int64 order too.
         item.order = ComponentValue::Integer(ComponentValueType::Int64, 1);
         return Simple({{"X", ComponentValue::Collection({item})}});
       }},
      {"class name of 240 bytes without flags",
       [] {
         ComponentNode node = Simple({});
         // 240 is 0xF0, and as the first byte of a component that would read as a flags prefix
         // instead of a length.
         node.className = std::string(240, 'T');
         return node;
       }},
      {"child with an empty class name and no flags",
       [] {
         ComponentNode node = Simple({});
         // Without a prefix this child would start with a zero byte, which ends the child list.
         node.children.push_back(ComponentNode{});
         return node;
       }},
      {"child position flag without a position",
       [] {
         ComponentNode node = Simple({});
         node.filerFlags = kFilerChildPosition;
         return node;
       }},
      {"unknown filer flag",
       [] {
         ComponentNode node = Simple({});
         node.filerFlags = 8;
         return node;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // This also accepts classes derived from std::logic_error, such as std::length_error. The tree
    // is built inside the checked statement, so a throw from make would count as well.
    EXPECT_THROW(WriteComponentTree(c.make()), std::logic_error);
  }
}

TEST(ComponentStreamWriter, FlagsPrefixMakesLongAndEmptyClassNamesReadable) {
  ComponentNode root = Simple({});
  root.filerFlags = kFilerInline;
  // After a flags prefix the next byte can only be a length, so even 255 is not mistaken for
  // another prefix. In the same way the child's prefix is not zero, so its empty class name does
  // not end the child list.
  root.className = std::string(255, 'T');
  ComponentNode child;
  child.filerFlags = kFilerInherited;
  root.children.push_back(child);
  const Bytes bytes = WriteComponentTree(root);
  EXPECT_TRUE(ReadComponentTree(bytes.data(), bytes.size()) == root);
}

}  // namespace
