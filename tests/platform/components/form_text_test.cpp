/*
 * Checks the text form of component trees in both directions, through ParseFormText and
 * WriteFormText. A long sample goes from text to tree to binary and back, which ties the text code
 * to the stream reader and writer. Other tests compare hand-written layouts with trees built in
 * code, try single value spellings, and match error messages with their line numbers. The last one
 * covers trees the writer must refuse because no text could stand for them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/components/ComponentStreamReader.h"
#include "platform/components/ComponentStreamWriter.h"
#include "tools/formc/FormTextParser.h"
#include "tools/formc/FormTextWriter.h"

namespace {

// A password window in the form the text writer produces, with every value
// type somewhere in it.
std::string PasswordWindowText() {
  // The layout must match the writer's output byte for byte, since the round trip compares whole
  // strings. The hint has 300 characters to get past the 255 limit of String and become an
  // LString. Wrapping the first literal in std::string makes the + operators concatenate.
  return std::string(
             "object FormPass: TFormPass\n"
             "  Left = 192\n"
             "  BorderStyle = bsDialog\n"
             "  Caption = 'Vornik精灵'\n"
             "  ClientWidth = 360\n"
             "  Color = 16777215\n"
             "  Font.Height = -12\n"
             "  Font.Name = '宋体'\n"
             "  Font.Style = []\n"
             "  OldCreateOrder = False\n"
             "  Scaled = True\n"
             "  OnCreate = FormCreate\n"
             "  Tag = 5000000000\n"
             "  object Panel1: TPanel\n"
             "    Caption = 'Vornik'#13#10'Picture lock'\n"
             "    Hint = '") +
         std::string(300, 'h') +
         "'\n"
         "    object Label7: TLabel\n"
         "      Cursor = crHandPoint\n"
         "      Font.Style = [fsBold, fsUnderline]\n"
         "      OnClick = Label7Click\n"
         "    end\n"
         "  end\n"
         "  object lbePass: TLabeledEdit\n"
         "    EditLabel.Caption = '密码：'\n"
         "    PasswordChar = '*'\n"
         "    TabOrder = 0\n"
         "  end\n"
         "  object Image1: TImage\n"
         "    Picture.Data = {\n"
         "      0A544269746D6170000000000000000000000000000000000000000000000000\n"
         "      FF00}\n"
         "  end\n"
         "  inherited SkinData1: TSkinData [1]\n"
         "    Active = True\n"
         "    Opacity = 0.85s\n"
         "    Gamma = 1.25\n"
         "    Ratio = 0.3333333333333333d\n"
         "    Built = 45000.75t\n"
         "    Price = 12.5c\n"
         "    Notes = u8'naïve'\n"
         "    Menu = nil\n"
         "    Types = (\n"
         "      'Bmp'\n"
         "      'Jpg'\n"
         "      (\n"
         "        1\n"
         "        -2.5))\n"
         "    Columns = <\n"
         "      item\n"
         "        Caption = 'Type'\n"
         "        Width = 120\n"
         "      end\n"
         "      item [1]\n"
         "      end>\n"
         "  end\n"
         "end\n";
}

TEST(FormText, DescriptionSurvivesTextBinaryTreeText) {
  const std::string text = PasswordWindowText();
  const ComponentNode parsed = ParseFormText(text);
  const std::vector<uint8_t> bytes = WriteComponentTree(parsed);
  const ComponentNode read = ReadComponentTree(bytes.data(), bytes.size());
  // Compares trees before any text is written, so a failure here points at the binary writer or
  // reader and not at the text writer.
  EXPECT_TRUE(read == parsed);
  EXPECT_EQ(WriteFormText(read), text);
}

TEST(FormText, DescriptionValuesGetTheirTypes) {
  const ComponentNode root = ParseFormText(PasswordWindowText());
  // Fatal on purpose, because the lines below index children up to 3. Label7 belongs to Panel1 and
  // does not count among the four.
  ASSERT_EQ(root.children.size(), 4u);
  const ComponentNode& panel = root.children[0];
  const ComponentNode& skin = root.children[3];
  // FindProperty gives a null pointer for an unknown name. Mapping that to Null turns a missing
  // property into an ordinary mismatch, as no row expects Null.
  const auto type = [](const ComponentNode& node, const char* name) {
    const ComponentValue* value = node.FindProperty(name);
    return value ? value->Type() : ComponentValueType::Null;
  };
  // Integers take the smallest fitting type: 192 is past 127 and becomes Int16, 16777215 needs
  // Int32 and 5000000000 needs Int64. A real without suffix is Extended, while s, d, t and c
  // select Single, Double, Date and Currency. Quoted text is String while its characters are below
  // 128, LString beyond 255 characters, and WString once it holds something like 精.
  const struct {
    // A reference into root, which has to outlive the table.
    const ComponentNode& node;
    const char* property;
    ComponentValueType type;
  } cases[] = {
      {root, "Left", ComponentValueType::Int16},
      {root, "Font.Height", ComponentValueType::Int8},
      {root, "Color", ComponentValueType::Int32},
      {root, "Tag", ComponentValueType::Int64},
      {root, "BorderStyle", ComponentValueType::Ident},
      {root, "Caption", ComponentValueType::WString},
      {root, "Font.Style", ComponentValueType::Set},
      {root, "OldCreateOrder", ComponentValueType::False},
      {root, "Scaled", ComponentValueType::True},
      {panel, "Caption", ComponentValueType::String},
      {panel, "Hint", ComponentValueType::LString},
      {root.children[2], "Picture.Data", ComponentValueType::Binary},
      {skin, "Opacity", ComponentValueType::Single},
      {skin, "Gamma", ComponentValueType::Extended},
      {skin, "Ratio", ComponentValueType::Double},
      {skin, "Built", ComponentValueType::Date},
      {skin, "Price", ComponentValueType::Currency},
      {skin, "Notes", ComponentValueType::Utf8String},
      {skin, "Menu", ComponentValueType::Nil},
      {skin, "Types", ComponentValueType::List},
      {skin, "Columns", ComponentValueType::Collection},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.node.name) + "." + c.property);
    EXPECT_EQ(type(c.node, c.property), c.type);
  }
  EXPECT_EQ(root.FindProperty("Caption")->AsText(), u"Vornik\u7CBE\u7075");
  // The codes #13#10 join the quoted parts around them into one string with a CR LF inside.
  EXPECT_EQ(panel.FindProperty("Caption")->AsText(), u"Vornik\r\nPicture lock");
  // The keyword inherited sets the first flag; the [1] after the class name sets the second and
  // supplies childPosition.
  EXPECT_EQ(skin.filerFlags, kFilerInherited | kFilerChildPosition);
  EXPECT_EQ(skin.childPosition.AsInteger(), 1);
  EXPECT_EQ(panel.children.at(0).FindProperty("OnClick")->AsIdent(), "Label7Click");
}

// Hand-written text with a byte order mark, comments, CR LF line ends, joined
// strings, mixed case keywords and layout that the writer would not produce.
TEST(FormText, ParsesFreeLayoutIntoTheExpectedTree) {
  // Codes and quoted text merge into one value: #31934 is U+7CBE and #28789 is U+7075. A doubled
  // quote stands for one quote, + continues a string on the next line, and hex digits may be split
  // by line breaks, so {0A1B 2c} gives three bytes. List elements need no commas.
  const ComponentNode parsed = ParseFormText(
      "\xEF\xBB\xBF// password window\r\n"
      "object FormPass: TFormPass\r\n"
      "  Caption = 'Vornik'#31934#28789        // quoted, then codes\n"
      "  Hint = 'It''s ' +\n"
      "    'done'#13#10\n"
      "  Visible = false\n"
      "  Font.Style = [fsBold,fsItalic]\n"
      "  Items.Strings = ('a' 'b')\n"
      "  Picture.Data = {0A1B\n"
      "    2c}\n"
      "  Columns = <item Width = 10 end item [2] end>\n"
      "  OBJECT lbePass: TLabeledEdit\n"
      "    EditLabel.Caption = '密码'\n"
      "  End\n"
      "  inline TFrame [-3]\n"
      "  end\n"
      "end  // trailing comment\n");

  ComponentNode expected;
  expected.className = "TFormPass";
  expected.name = "FormPass";
  // Written as a plain item, so its order stays at the default; the second item has [2] and gets
  // an order.
  CollectionItem first;
  first.properties = {{"Width", ComponentValue::Integer(10)}};
  CollectionItem second;
  second.order = ComponentValue::Integer(2);
  expected.properties = {
      {"Caption", ComponentValue::WString(u"Vornik\u7CBE\u7075")},
      {"Hint", ComponentValue::String("It's done\r\n")},
      {"Visible", ComponentValue::Boolean(false)},
      {"Font.Style", ComponentValue::Set({"fsBold", "fsItalic"})},
      {"Items.Strings",
       ComponentValue::List({ComponentValue::String("a"), ComponentValue::String("b")})},
      {"Picture.Data", ComponentValue::Binary("\x0A\x1B\x2C")},
      {"Columns", ComponentValue::Collection({first, second})},
  };
  ComponentNode edit;
  edit.className = "TLabeledEdit";
  edit.name = "lbePass";
  edit.properties = {{"EditLabel.Caption", ComponentValue::WString(u"\u5BC6\u7801")}};
  // The text has a single word after inline and no colon. That word is the class name, and the
  // component name stays empty.
  ComponentNode frame;
  frame.filerFlags = kFilerInline | kFilerChildPosition;
  frame.childPosition = ComponentValue::Integer(-3);
  frame.className = "TFrame";
  expected.children = {edit, frame};

  // On failure the parsed tree is printed as text, since a bare boolean would not show where the
  // trees differ.
  EXPECT_TRUE(parsed == expected) << WriteFormText(parsed);
}

struct Spelling {
  // Only the part after the equals sign; the test wraps it in a small object with one property X.
  std::string text;
  ComponentValue value;
  std::string canonical;  // what the writer makes of the value
};

TEST(FormText, ValueSpellingsParseAndWriteBack) {
  // Many rows sit on a limit. Currency counts ten-thousandths, so the largest int64 reads
  // 922337203685477.5807c. 255 characters stay String and 256 become LString; #127 stays String
  // and #128 becomes WString. Code 128512 is U+1F600 and takes two UTF-16 units, whereas 55296 is
  // a lone surrogate, which UTF-8 cannot encode, so it is written back as a code. The text 0.0
  // keeps its decimal, as a bare 0 would read back as an integer.
  const Spelling cases[] = {
      {"-129", ComponentValue::Integer(ComponentValueType::Int16, -129), "-129"},
      {"9223372036854775807",
       ComponentValue::Integer(ComponentValueType::Int64, std::numeric_limits<int64_t>::max()),
       "9223372036854775807"},
      {"-9223372036854775808",
       ComponentValue::Integer(ComponentValueType::Int64, std::numeric_limits<int64_t>::min()),
       "-9223372036854775808"},
      {"1.5", ComponentValue::Extended(1.5), "1.5"},
      {"-0.1", ComponentValue::Extended(-0.1), "-0.1"},
      {"0.0", ComponentValue::Extended(0.0), "0.0"},
      {"1e300", ComponentValue::Extended(1e300), "1e+300"},
      {"2.5E-3", ComponentValue::Extended(0.0025), "0.0025"},
      {"3s", ComponentValue::Single(3.0f), "3s"},
      {"-2.5D", ComponentValue::Double(-2.5), "-2.5d"},
      {"45000.5t", ComponentValue::Date(45000.5), "45000.5t"},
      {"3c", ComponentValue::Currency(30000), "3c"},
      {"-0.0001c", ComponentValue::Currency(-1), "-0.0001c"},
      {"922337203685477.5807c", ComponentValue::Currency(std::numeric_limits<int64_t>::max()),
       "922337203685477.5807c"},
      {"-922337203685477.5808c", ComponentValue::Currency(std::numeric_limits<int64_t>::min()),
       "-922337203685477.5808c"},
      {"''", ComponentValue::String(""), "''"},
      {"'a' + 'b'", ComponentValue::String("ab"), "'ab'"},
      {"'It''s'#39", ComponentValue::String("It's'"), "'It''s'''"},
      {"'x'#127", ComponentValue::String("x\x7F"), "'x'#127"},
      {"'" + std::string(255, 's') + "'", ComponentValue::String(std::string(255, 's')),
       "'" + std::string(255, 's') + "'"},
      {"'" + std::string(256, 'l') + "'", ComponentValue::LString(std::string(256, 'l')),
       "'" + std::string(256, 'l') + "'"},
      {"#128", ComponentValue::WString(u"\u0080"), "#128"},
      {"'é'", ComponentValue::WString(u"\u00E9"), "'é'"},
      {"#128512'!'", ComponentValue::WString(u"\U0001F600!"), "'\U0001F600!'"},
      {"#55296", ComponentValue::WString(u"\xD800"), "#55296"},
      {"u8''#10'é'", ComponentValue::Utf8String("\n\xC3\xA9"), "u8''#10'é'"},
      {"TRUE", ComponentValue::Boolean(true), "True"},
      {"Nil", ComponentValue::Nil(), "nil"},
      {"Form1.Button1", ComponentValue::Ident("Form1.Button1"), "Form1.Button1"},
      {"u8", ComponentValue::Ident("u8"), "u8"},
      {"[ ]", ComponentValue::Set({}), "[]"},
      {"()", ComponentValue::List({}), "()"},
      {"<>", ComponentValue::Collection({}), "<>"},
      {"{}", ComponentValue::Binary(""), "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ComponentNode node = ParseFormText("object A: TA\n  X = " + c.text + "\nend\n");
    // Fatal, because properties[0] is read next; it ends the whole test, not just this row.
    ASSERT_EQ(node.properties.size(), 1u);
    // Checked apart from the value so that a wrong type, such as Int32 where Int16 is due, is
    // reported by itself.
    EXPECT_EQ(node.properties[0].value.Type(), c.value.Type());
    EXPECT_TRUE(node.properties[0].value == c.value);
    EXPECT_EQ(WriteFormText(node), "object A: TA\n  X = " + c.canonical + "\nend\n");
  }
}

// Opens one object per line before closing them all, so the object at depth n starts on line n.
// The nesting error test relies on this for its expected line.
std::string NestedObjects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "object A: TA\n";
  for (int i = 0; i < depth; ++i) text += "end\n";
  return text;
}

TEST(FormText, ErrorsNameTheirLine) {
  const struct {
    std::string text;
    int line;
    // Without the "line N: " prefix, which the comparison adds from the line field.
    const char* message;
  } cases[] = {
      {"thing A: TA\nend\n", 1, "expected 'object', 'inherited' or 'inline'"},
      {"object A: TA\n  X = 1\n", 3, "missing 'end' of object A"},
      {"object A: TA\n  X = 'abc\nend\n", 2, "unterminated string"},
      {"object A: TA\n  X = 1\n  Y = ]\nend\n", 3, "expected a value, found ']'"},
      {"object A: TA\n  X 1\nend\n", 2, "expected '=' after property name X"},
      {"object A: TA\n  X = 9223372036854775808\nend\n", 2,
       "integer 9223372036854775808 out of range"},
      {"object A: TA\n  X = 1e999\nend\n", 2, "real 1e999 out of range"},
      {"object A: TA\n  X = 1e39s\nend\n", 2, "real 1e39 out of range for Single"},
      {"object A: TA\n\n  X = 1.5q\nend\n", 3, "unknown number suffix 'q'"},
      {"object A: TA\n  X = 1.23456c\nend\n", 2, "currency 1.23456 has more than 4 decimals"},
      {"object A: TA\n  X = 922337203685477.5808c\nend\n", 2,
       "currency 922337203685477.5808 out of range"},
      {"object A: TA\n  X = {0A1\n  }\nend\n", 3, "odd number of hex digits in binary data"},
      {"object A: TA\n  X = {0G}\nend\n", 2, "invalid hex digit 'G' in binary data"},
      {"object A: TA\n  X = [a b]\nend\n", 2, "expected ',' or ']' in set"},
      {"object A: TA\n  X = 'a' +\n\n  Y = 1\nend\n", 4, "expected a string after '+'"},
      {"object A: TA\n  X = #1114112\nend\n", 2, "character code above 1114111"},
      {"object A: TA\n  X = #\nend\n", 2, "expected a decimal character code after '#'"},
      {"object A: TA\n  X = '\xFF'\nend\n", 2, "string is not valid UTF-8"},
      {"object A: TA\n  X = (1 2\n", 3, "missing ')' of list"},
      {"object A: TA\n  X = <item Y = 1 end\n", 3, "missing '>' of collection"},
      {"object A: TA [2147483648]\nend\n", 1,
       "expected an integer between -2147483648 and 2147483647"},
      {"object A: TA\n  object B: TB\n  end\n  X = 1\nend\n", 4, "property X after a child object"},
      {"object A: TA\nend\nobject B: TB\nend\n", 3, "text after the final 'end'"},
      {"object A: T" + std::string(239, 'A') + "\nend\n", 1,
       "class name longer than 239 characters"},
      {NestedObjects(kMaxComponentNesting + 1), kMaxComponentNesting + 1,
       "objects nested too deeply"},
  };
  for (const auto& c : cases) {
    // Cut to 60 characters because the nested-object row would flood the trace.
    SCOPED_TRACE(c.text.substr(0, 60));
    try {
      ParseFormText(c.text);
      ADD_FAILURE() << "no FormTextError";
    } catch (const FormTextError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + c.message);
    }
  }
  // The limit is inclusive: exactly kMaxComponentNesting levels parse, and one more is the error
  // in the last row above.
  EXPECT_NO_THROW(ParseFormText(NestedObjects(kMaxComponentNesting)));
}

// Writing these would give text that reads back as something else or not at all. The identifier
// true would return as a Boolean, since constants match in any case, and a b would split into two
// words. NaN and infinity have no numeric spelling, and 1st starts with a digit.
TEST(FormText, WriterRefusesWhatTheTextFormCannotSpell) {
  // Class name and property name are valid here, so the value is the only reason left for the
  // writer to throw.
  const auto withValue = [](ComponentValue value) {
    ComponentNode node;
    node.className = "TA";
    node.properties = {{"X", std::move(value)}};
    return node;
  };
  const struct {
    const char* label;
    ComponentNode node;
  } cases[] = {
      {"identifier spelled like a constant", withValue(ComponentValue::Ident("true"))},
      {"identifier with a blank", withValue(ComponentValue::Ident("a b"))},
      {"NaN", withValue(ComponentValue::Double(std::numeric_limits<double>::quiet_NaN()))},
      {"infinite Extended", withValue(ComponentValue::Extended(HUGE_VAL))},
      {"set member that is no identifier", withValue(ComponentValue::Set({"1st"}))},
      {"empty class name", ComponentNode{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(WriteFormText(c.node), std::runtime_error);
  }
}

}  // namespace
