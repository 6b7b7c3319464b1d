/*
 * Turns the text form into a ComponentNode tree by recursive descent with a single cursor, pos_
 * and line_, over the caller's text. ParseDocument starts at ParseObject, which reads a header,
 * then properties through ParseValue, then child objects by calling itself; ParseValue picks a
 * value parser from the first character. Where one word is not enough to decide, the cursor is
 * saved in a Mark and put back. The first error throws FormTextError and ends the parse, so a
 * caller gets a complete tree or none.
 */
#include "tools/formc/FormTextParser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/runtime/Utf.h"

FormTextError::FormTextError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for anything but a hex digit, which ParseBinary turns into an error.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Folds ASCII letters only, independent of the locale; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool IsObjectKeyword(std::string_view word) {
  return EqualsIgnoringCase(word, "object") || EqualsIgnoringCase(word, "inherited") ||
         EqualsIgnoringCase(word, "inline");
}

// The string types follow the characters: single bytes can hold ASCII only.
ComponentValue TextValue(const std::u16string& text) {
  for (const char16_t c : text) {
    if (c > 0x7F) return ComponentValue::WString(text);
  }
  // Narrowing to char loses nothing here, because the loop has already sent any text with a
  // character above 0x7F to WString.
  std::string bytes(text.begin(), text.end());
  // 255 characters still make a String, 256 make an LString.
  if (bytes.size() > kMaxShortStringLength) return ComponentValue::LString(std::move(bytes));
  return ComponentValue::String(std::move(bytes));
}

class FormTextParser {
 public:
  // Keeps a view and no copy, so the text must outlive the parser.
  explicit FormTextParser(std::string_view text) : text_(text) {}

  ComponentNode ParseDocument() {
    // Editors on Windows like to start UTF-8 files with a byte order mark.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    SkipBlanks();
    // The root counts as nesting level 1.
    ComponentNode root = ParseObject(1);
    SkipBlanks();
    if (!AtEnd()) Fail("text after the final 'end'");
    return root;
  }

 private:
  // Position and line are saved together: restoring the position alone would count the newlines in
  // between twice.
  struct Mark {
    size_t pos;
    int line;
  };

  // Reports the line the cursor is on, so a caller that has skipped blanks first may name a later
  // line than the one where the construct began. Being noreturn, it can end functions that return
  // a value.
  [[noreturn]] void Fail(const std::string& message) const { throw FormTextError(line_, message); }

  bool AtEnd() const { return pos_ >= text_.size(); }
  // Past the end this gives '\0', so callers can look ahead without bounds checks. A NUL byte in
  // the text looks the same, which is why the end itself is tested with AtEnd.
  char Peek(size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  Mark Here() const { return {pos_, line_}; }
  void Return(const Mark& mark) {
    pos_ = mark.pos;
    line_ = mark.line;
  }

  // The one place that counts lines, so no other method may step over a newline. A carriage return
  // is a plain blank, which makes CR LF count once, and a comment stops before its newline so that
  // the next round counts it.
  void SkipBlanks() {
    while (!AtEnd()) {
      const char c = Peek();
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '/' && Peek(1) == '/') {
        while (!AtEnd() && Peek() != '\n') ++pos_;
      } else {
        return;
      }
    }
  }

  void Expect(char c, const std::string& what) {
    SkipBlanks();
    if (Peek() != c) Fail("expected " + what);
    ++pos_;
  }

  // An identifier, or with dotted set a dotted path of them ("Font.Style").
  std::string ReadIdentifier(bool dotted, const char* what) {
    SkipBlanks();
    if (!IsIdentStart(Peek())) Fail(std::string("expected ") + what);
    const size_t start = pos_;
    for (;;) {
      while (IsIdentChar(Peek())) ++pos_;
      // A dot joins the path only if another identifier starts right behind it: "Font.Style" is
      // read whole, while "Font." gives "Font" and leaves the dot.
      if (!(dotted && Peek() == '.' && IsIdentStart(Peek(1)))) break;
      ++pos_;
    }
    std::string word(text_.substr(start, pos_ - start));
    if (word.size() > kMaxShortStringLength)
      Fail(std::string(what) + " longer than 255 characters");
    return word;
  }

  // True when the next thing after blanks is '=' (leaves the position alone).
  bool FollowedByEquals() {
    // Looking ahead for '=' is what lets words such as "end" or "object" serve as property names:
    // "end = 5" is a property, a bare "end" closes the object.
    const Mark mark = Here();
    SkipBlanks();
    const bool equals = Peek() == '=';
    Return(mark);
    return equals;
  }

  // Reads the rest of "[n]" after the caller has consumed the '[', including the closing bracket.
  ComponentValue ParseOrdinal() {
    SkipBlanks();
    const int line = line_;
    ComponentValue value = ParseNumber();
    // An integer that needs 64 bits is refused: 2147483647 passes, 2147483648 does not.
    if (!value.IsInteger() || value.Type() == ComponentValueType::Int64) {
      throw FormTextError(line, "expected an integer between -2147483648 and 2147483647");
    }
    Expect(']', "']'");
    return value;
  }

  ComponentNode ParseObject(int depth) {
    // Checked before anything is read, so the input cannot drive the recursion deeper than the
    // limit. Lists and collections go on counting from the level of the object that holds them.
    if (depth > kMaxComponentNesting) Fail("objects nested too deeply");
    ComponentNode node;
    const std::string keyword = ReadIdentifier(false, "'object', 'inherited' or 'inline'");
    if (EqualsIgnoringCase(keyword, "inherited")) {
      node.filerFlags |= kFilerInherited;
      // "inherited inline" carries both flags, unless "inline" is the name.
      const Mark mark = Here();
      SkipBlanks();
      // In "inherited inline TFrame" the second word is a flag. In "inherited inline: TFrame" the
      // colon makes it the name, so the cursor goes back and the word is read again below. Any
      // other word is put back the same way.
      if (IsIdentStart(Peek()) && EqualsIgnoringCase(ReadIdentifier(false, "name"), "inline")) {
        SkipBlanks();
        if (Peek() == ':') {
          Return(mark);
        } else {
          node.filerFlags |= kFilerInline;
        }
      } else {
        Return(mark);
      }
    } else if (EqualsIgnoringCase(keyword, "inline")) {
      node.filerFlags |= kFilerInline;
    } else if (!EqualsIgnoringCase(keyword, "object")) {
      Fail("expected 'object', 'inherited' or 'inline'");
    }

    std::string first = ReadIdentifier(false, "a component name or class name");
    SkipBlanks();
    // Only the colon tells a name from a class: "object Button1: TButton" has both, "object
    // TButton" has just the class.
    if (Peek() == ':') {
      ++pos_;
      node.name = std::move(first);
      node.className = ReadIdentifier(false, "a class name");
    } else {
      node.className = std::move(first);
    }
    // Saved before the blanks are skipped, since looking for '[' may move on to the lines of the
    // body.
    const int headerLine = line_;
    SkipBlanks();
    if (Peek() == '[') {
      ++pos_;
      node.filerFlags |= kFilerChildPosition;
      node.childPosition = ParseOrdinal();
    }
    // Without flags in front, the stream could not tell its length byte from them.
    if (node.filerFlags == 0 && node.className.size() >= 0xF0) {
      throw FormTextError(headerLine, "class name longer than 239 characters");
    }

    for (;;) {
      SkipBlanks();
      if (AtEnd())
        Fail("missing 'end' of object " + (node.name.empty() ? node.className : node.name));
      // Remembers where the word began, because ParseObject expects to read the keyword itself.
      const Mark start = Here();
      std::string word = ReadIdentifier(true, "a property, an object or 'end'");
      if (!FollowedByEquals()) {
        if (EqualsIgnoringCase(word, "end")) break;
        if (IsObjectKeyword(word)) {
          Return(start);
          node.children.push_back(ParseObject(depth + 1));
          continue;
        }
      }
      // Properties must come before the first child, the order in which FormTextWriter writes
      // them.
      if (!node.children.empty()) Fail("property " + word + " after a child object");
      Expect('=', "'=' after property name " + word);
      // The word is moved away only after Expect has used it for its message.
      node.properties.push_back({std::move(word), ParseValue(depth)});
    }
    return node;
  }

  // depth: the nesting level of whatever holds the value.
  ComponentValue ParseValue(int depth) {
    SkipBlanks();
    const char c = Peek();
    if (c == '\'' || c == '#') return TextValue(ParseText());
    // The minus sign must touch its digit; "- 5" is not accepted as a number.
    if (IsDigit(c) || (c == '-' && IsDigit(Peek(1)))) return ParseNumber();
    if (c == '[') return ParseSet();
    if (c == '(') return ParseList(depth + 1);
    if (c == '{') return ParseBinary();
    if (c == '<') return ParseCollection(depth + 1);
    // Has to come before the identifier case, which would otherwise take "u8" as a word. The
    // prefix is lower case and must touch the quote.
    if (c == 'u' && Peek(1) == '8' && Peek(2) == '\'') {
      // Skips "u8" but leaves the quote, where ParseText expects to start.
      pos_ += 2;
      return ComponentValue::Utf8String(Utf16ToUtf8(ParseText()));
    }
    if (IsIdentStart(c)) {
      std::string word = ReadIdentifier(true, "a value");
      // The whole dotted word is compared, so "True.Value" stays an identifier.
      if (EqualsIgnoringCase(word, "True")) return ComponentValue::Boolean(true);
      if (EqualsIgnoringCase(word, "False")) return ComponentValue::Boolean(false);
      if (EqualsIgnoringCase(word, "nil")) return ComponentValue::Nil();
      return ComponentValue::Ident(std::move(word));
    }
    // Peek gives '\0' both at the end and for a NUL byte, so the two messages need this test.
    if (AtEnd()) Fail("expected a value, found the end of the text");
    Fail(std::string("expected a value, found '") + c + "'");
  }

  // Quoted pieces and #nnn codes, joined when adjacent or linked by '+'.
  std::u16string ParseText() {
    std::u16string text;
    for (;;) {
      if (Peek() == '\'') {
        ++pos_;
        std::string piece;
        for (;;) {
          if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail("unterminated string");
          const char ch = text_[pos_++];
          // A doubled quote stands for one: in 'It''s' the first of the pair is taken as ch, the
          // second is skipped, and one quote is added. A single quote ends the piece.
          if (ch == '\'') {
            if (Peek() != '\'') break;
            ++pos_;
          }
          piece += ch;
        }
        std::u16string wide = Utf8ToUtf16(piece);
        // Converting back and comparing exposes bytes that did not survive the decoding.
        if (Utf16ToUtf8(wide) != piece) Fail("string is not valid UTF-8");
        text += wide;
      } else if (Peek() == '#') {
        ++pos_;
        if (!IsDigit(Peek())) Fail("expected a decimal character code after '#'");
        uint32_t code = 0;
        while (IsDigit(Peek())) {
          code = code * 10 + static_cast<uint32_t>(text_[pos_++] - '0');
          // Testing after each digit also keeps code from overflowing: the largest value reached
          // is 1114111 * 10 + 9.
          if (code > 0x10FFFF) Fail("character code above 1114111");
        }
        // Codes beyond 16 bits become a surrogate pair: #128512 is 0x1F600, less 0x10000 leaves
        // 0xF600, which gives 0xD83D and 0xDE00.
        if (code >= 0x10000) {
          code -= 0x10000;
          text += static_cast<char16_t>(0xD800 + (code >> 10));
          text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
          // Codes from 0xD800 to 0xDFFF pass as single units, so a lone surrogate written as a
          // code reads back unchanged.
          text += static_cast<char16_t>(code);
        }
      } else {
        Fail("expected a string after '+'");
      }
      if (Peek() == '\'' || Peek() == '#') continue;
      const Mark mark = Here();
      SkipBlanks();
      // Pieces separated by blanks need the '+'. Without it the string ends here, so ('a' 'b') is
      // a list of two strings, and the blanks are given back.
      if (Peek() != '+') {
        Return(mark);
        return text;
      }
      ++pos_;
      SkipBlanks();
    }
  }

  // Finds the extent of the number first, then lets the suffix and the presence of a fraction or
  // exponent choose the type.
  ComponentValue ParseNumber() {
    const size_t start = pos_;
    if (Peek() == '-') ++pos_;
    if (!IsDigit(Peek())) Fail("expected a number");
    bool real = false;
    while (IsDigit(Peek())) ++pos_;
    if (Peek() == '.' && IsDigit(Peek(1))) {
      real = true;
      ++pos_;
      while (IsDigit(Peek())) ++pos_;
    }
    // An 'e' without digits behind it is not an exponent; it is left for the suffix and rejected
    // there, as in "5e".
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      real = true;
      // Steps over the 'e' and the sign or first digit after it, both already checked.
      pos_ += 2;
      while (IsDigit(Peek())) ++pos_;
    }
    const std::string number(text_.substr(start, pos_ - start));
    // Takes the whole run of letters and digits, so "12abc" is an error and not 12 followed by a
    // word.
    const size_t suffixStart = pos_;
    while (IsIdentChar(Peek())) ++pos_;
    const std::string_view suffix = text_.substr(suffixStart, pos_ - suffixStart);

    if (suffix.empty() && !real) return ComponentValue::Integer(ParseInteger(number));
    if (suffix.empty()) return ComponentValue::Extended(ParseDouble(number));
    if (EqualsIgnoringCase(suffix, "d")) return ComponentValue::Double(ParseDouble(number));
    if (EqualsIgnoringCase(suffix, "t")) return ComponentValue::Date(ParseDouble(number));
    if (EqualsIgnoringCase(suffix, "c")) return ComponentValue::Currency(ParseCurrency(number));
    if (EqualsIgnoringCase(suffix, "s")) {
      // Read directly as float; going through double could round twice.
      float value = 0;
      const auto [end, error] =
          std::from_chars(number.data(), number.data() + number.size(), value);
      if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        Fail("real " + number + " out of range for Single");
      }
      return ComponentValue::Single(value);
    }
    Fail("unknown number suffix '" + std::string(suffix) + "'");
  }

  int64_t ParseInteger(const std::string& number) const {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The end must be reached as well, so no part of the text is silently dropped.
    if (error != std::errc() || end != number.data() + number.size()) {
      Fail("integer " + number + " out of range");
    }
    return value;
  }

  double ParseDouble(const std::string& number) const {
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
      Fail("real " + number + " out of range");
    }
    return value;
  }

  // Exact fixed point: no detour through binary floating point.
  int64_t ParseCurrency(const std::string& number) const {
    if (number.find_first_of("eE") != std::string::npos)
      Fail("currency " + number + " with exponent");
    const bool negative = number[0] == '-';
    const size_t dot = number.find('.');
    // For "-12.5" the dot is at 3, so whole is the 2 characters from 1, "12". The fraction "5" is
    // padded to "5000", and "125000" gives the result -125000 in ten-thousandths.
    const std::string whole = number.substr(
        negative ? 1 : 0, dot == std::string::npos ? std::string::npos : dot - (negative ? 1 : 0));
    std::string fraction = dot == std::string::npos ? "" : number.substr(dot + 1);
    if (fraction.size() > 4) Fail("currency " + number + " has more than 4 decimals");
    fraction.resize(4, '0');
    const std::string digits = whole + fraction;
    uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // The negative range reaches one further than the positive one.
    const uint64_t limit = uint64_t{std::numeric_limits<int64_t>::max()} + (negative ? 1 : 0);
    if (error != std::errc() || end != digits.data() + digits.size() || magnitude > limit) {
      Fail("currency " + number + " out of range");
    }
    // Negating as unsigned keeps the smallest int64_t, whose magnitude has no positive int64_t,
    // free of signed overflow.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  }

  ComponentValue ParseSet() {
    ++pos_;
    std::vector<std::string> members;
    SkipBlanks();
    if (Peek() == ']') {
      ++pos_;
      return ComponentValue::Set(std::move(members));
    }
    for (;;) {
      // A name is required after each comma, so "[a,]" is refused; the empty set was handled
      // above.
      members.push_back(ReadIdentifier(false, "a set member"));
      SkipBlanks();
      if (Peek() == ']') break;
      if (Peek() != ',') Fail("expected ',' or ']' in set");
      ++pos_;
    }
    ++pos_;
    return ComponentValue::Set(std::move(members));
  }

  ComponentValue ParseList(int depth) {
    if (depth > kMaxComponentNesting) Fail("lists nested too deeply");
    ++pos_;
    std::vector<ComponentValue> elements;
    for (;;) {
      SkipBlanks();
      if (Peek() == ')') break;
      if (AtEnd()) Fail("missing ')' of list");
      // Elements need no comma between them. The depth is passed unchanged because ParseValue adds
      // the level for a nested list.
      elements.push_back(ParseValue(depth));
    }
    ++pos_;
    return ComponentValue::List(std::move(elements));
  }

  ComponentValue ParseBinary() {
    ++pos_;
    std::string bytes;
    // First digit of an unfinished pair, or -1 between bytes. Blanks, line breaks and comments may
    // fall inside a pair: "4 F" still gives 0x4F.
    int high = -1;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("missing '}' of binary data");
      const char c = text_[pos_++];
      if (c == '}') break;
      const int digit = HexDigitValue(c);
      if (digit < 0) Fail(std::string("invalid hex digit '") + c + "' in binary data");
      if (high < 0) {
        high = digit;
      } else {
        bytes += static_cast<char>((high << 4) | digit);
        high = -1;
      }
    }
    if (high >= 0) Fail("odd number of hex digits in binary data");
    return ComponentValue::Binary(std::move(bytes));
  }

  ComponentValue ParseCollection(int depth) {
    if (depth > kMaxComponentNesting) Fail("collections nested too deeply");
    ++pos_;
    std::vector<CollectionItem> items;
    for (;;) {
      SkipBlanks();
      if (Peek() == '>') break;
      if (AtEnd()) Fail("missing '>' of collection");
      if (!EqualsIgnoringCase(ReadIdentifier(false, "'item' or '>'"), "item")) {
        Fail("expected 'item' or '>'");
      }
      CollectionItem item;
      SkipBlanks();
      if (Peek() == '[') {
        ++pos_;
        SkipBlanks();
        item.order = ParseOrdinal();
      }
      for (;;) {
        std::string word = ReadIdentifier(true, "a property or 'end'");
        // The same rule as in ParseObject: "end" followed by '=' is a property of the item.
        if (EqualsIgnoringCase(word, "end") && !FollowedByEquals()) break;
        Expect('=', "'=' after property name " + word);
        item.properties.push_back({std::move(word), ParseValue(depth)});
      }
      items.push_back(std::move(item));
    }
    ++pos_;
    return ComponentValue::Collection(std::move(items));
  }

  // The cursor: pos_ is a byte offset into text_, and line_ is the line it stands on, counted from
  // 1.
  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

ComponentNode ParseFormText(std::string_view text) { return FormTextParser(text).ParseDocument(); }
