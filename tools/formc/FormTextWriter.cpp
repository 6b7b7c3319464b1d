/*
 * Walks a component tree and appends its text form to one string, out_. WriteObject writes the
 * header, hands the properties to WriteProperties and WriteValue, then calls itself for the
 * children; lists and collections recurse through WriteValue in the same way. The spelling has to
 * follow what FormTextParser accepts, so the character rules, keywords and suffixes here change
 * together with those there. What cannot be spelled throws, and since the string is handed over
 * only at the end, no partial text gets out.
 */
#include "tools/formc/FormTextWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/runtime/Utf.h"

namespace {

// 32 bytes make 64 hex digits on a line.
constexpr size_t kBinaryBytesPerLine = 32;

// Must agree with the parser's rule, or names accepted here would not read back.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// atStart is true at the beginning and after each dot, where a letter or underscore must follow.
// That refuses "a..b" and "1a" in the loop, and "Font." at the end, where a part is still due.
bool IsIdentifier(const std::string& word, bool dotted) {
  bool atStart = true;
  for (const char c : word) {
    if (atStart) {
      if (!IsIdentStart(c)) return false;
      atStart = false;
    } else if (c == '.' && dotted) {
      atStart = true;
    } else if (!IsIdentChar(c)) {
      return false;
    }
  }
  return !word.empty() && !atStart;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Returns the reference it was given, so the check can stand inside the expression that writes the
// name.
const std::string& CheckedName(const std::string& name, bool dotted, const char* what) {
  if (!IsIdentifier(name, dotted)) {
    throw std::runtime_error(std::string(what) + " '" + name + "' is not an identifier");
  }
  return name;
}

// to_chars without a format gives the shortest digits that read back as the same Real, so the type
// matters: 0.1 held as float gives "0.1", but widened to double it would give a long tail of
// digits.
template <typename Real>
std::string ShortestReal(Real value) {
  if (!std::isfinite(value)) throw std::runtime_error("an infinite or NaN real has no text form");
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Splits the amount into whole units and four decimals, then drops trailing zeros: -125000 gives
// "-12" and "5000", written as "-12.5c", and 30000 gives "3c".
std::string CurrencyText(int64_t tenThousandths) {
  const bool negative = tenThousandths < 0;
  // Negated as unsigned, because the smallest int64_t has no positive counterpart.
  const uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(tenThousandths)
                                      : static_cast<uint64_t>(tenThousandths);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
  std::string fraction = std::to_string(magnitude % 10000);
  // Restores leading zeros lost by to_string: 10050 leaves 50, which becomes "0050" and then
  // "1.005c".
  fraction.insert(0, 4 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text + "c";
}

// Printable characters go inside quotes (non-ASCII as UTF-8), everything else
// becomes a #nnn code.
std::string QuotedText(const std::u16string& text) {
  std::string out;
  bool quoted = false;
  // Writes a quote only when the state changes, so neighbouring characters share one pair: a, line
  // feed, b gives 'a'#10'b'. Digits are printable and therefore quoted, so they cannot run into
  // the code before them.
  const auto setQuoted = [&](bool on) {
    if (quoted != on) out += '\'';
    quoted = on;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    size_t units = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair into one character: 0xD83D and 0xDE00 give 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    // Control characters, 0x7F to 0x9F and surrogates without a partner become codes; the last
    // have no valid UTF-8 form.
    const bool printable = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && !(c >= 0xD800 && c <= 0xDFFF));
    if (printable) {
      setQuoted(true);
      if (c == '\'') out += '\'';
      out += Utf16ToUtf8(text.substr(i, units));
    } else {
      setQuoted(false);
      out += '#' + std::to_string(static_cast<uint32_t>(c));
    }
    // A pair used two units, and the loop itself steps over just one.
    i += units - 1;
  }
  if (out.empty()) return "''";
  setQuoted(false);
  return out;
}

std::u16string Latin1ToUtf16(const std::string& bytes) {
  std::u16string text;
  // The cast through unsigned char prevents sign extension where char is signed: byte 0xE9 must
  // become 0x00E9, not 0xFFE9.
  for (const char c : bytes) text += static_cast<char16_t>(static_cast<unsigned char>(c));
  return text;
}

class FormTextWriter {
 public:
  std::string WriteRoot(const ComponentNode& root) {
    WriteObject(root, "");
    // Moves the text out, so a writer serves for one tree.
    return std::move(out_);
  }

 private:
  void WriteObject(const ComponentNode& node, const std::string& indent) {
    const bool inherited = node.filerFlags & kFilerInherited;
    const bool isInline = node.filerFlags & kFilerInline;
    out_ += indent;
    // The parser looks for "inline" after "inherited" and not the other way round, so this order
    // is fixed.
    out_ += inherited && isInline ? "inherited inline "
            : inherited           ? "inherited "
            : isInline            ? "inline "
                                  : "object ";
    if (!node.name.empty()) out_ += CheckedName(node.name, false, "component name") + ": ";
    out_ += CheckedName(node.className, false, "class name");
    if (node.filerFlags & kFilerChildPosition) {
      out_ += " [" + std::to_string(node.childPosition.AsInteger()) + "]";
    }
    out_ += '\n';
    const std::string inner = indent + "  ";
    // Properties go first, because the parser rejects a property after a child object.
    WriteProperties(node.properties, inner);
    for (const auto& child : node.children) WriteObject(child, inner);
    out_ += indent + "end\n";
  }

  void WriteProperties(const std::vector<ComponentProperty>& properties,
                       const std::string& indent) {
    for (const auto& property : properties) {
      out_ += indent + CheckedName(property.name, true, "property name") + " = ";
      WriteValue(property.value, indent);
      out_ += '\n';
    }
  }

  // Writes the value where the line already holds indent and the text before
  // it; continuation lines are indented one step further.
  void WriteValue(const ComponentValue& value, const std::string& indent) {
    const std::string inner = indent + "  ";
    switch (value.Type()) {
      case ComponentValueType::Int8:
      case ComponentValueType::Int16:
      case ComponentValueType::Int32:
      case ComponentValueType::Int64:
        out_ += std::to_string(value.AsInteger());
        return;
      case ComponentValueType::Extended: {
        std::string text = ShortestReal(value.AsReal());
        // A bare "5" would read back as an integer, so it becomes "5.0"; "1e+30" already shows
        // that it is real.
        if (text.find_first_of(".e") == std::string::npos) text += ".0";
        out_ += text;
        return;
      }
      case ComponentValueType::Single:
        // The cast selects the float version of ShortestReal and with it the short spelling.
        out_ += ShortestReal(static_cast<float>(value.AsReal())) + "s";
        return;
      case ComponentValueType::Double:
        out_ += ShortestReal(value.AsReal()) + "d";
        return;
      case ComponentValueType::Date:
        out_ += ShortestReal(value.AsReal()) + "t";
        return;
      case ComponentValueType::Currency:
        out_ += CurrencyText(value.CurrencyValue());
        return;
      case ComponentValueType::String:
      case ComponentValueType::LString:
        // Each byte is taken as the character of the same number, so bytes above 0x7F read back as
        // a WString.
        out_ += QuotedText(Latin1ToUtf16(value.RawBytes()));
        return;
      case ComponentValueType::WString:
        out_ += QuotedText(value.RawWideText());
        return;
      case ComponentValueType::Utf8String: {
        // The prefix must touch a quote: u8''#10 rather than u8#10.
        const std::string quoted = QuotedText(Utf8ToUtf16(value.RawBytes()));
        // QuotedText returns at least two quotes for empty text, so there is a first character to
        // look at.
        out_ += quoted[0] == '#' ? "u8''" + quoted : "u8" + quoted;
        return;
      }
      case ComponentValueType::Ident: {
        const std::string& name = CheckedName(value.AsIdent(), true, "identifier");
        // The parser ignores case for these words, so "TRUE" is refused as well.
        if (EqualsIgnoringCase(name, "True") || EqualsIgnoringCase(name, "False") ||
            EqualsIgnoringCase(name, "nil")) {
          throw std::runtime_error("identifier '" + name + "' would read as a constant");
        }
        out_ += name;
        return;
      }
      case ComponentValueType::False:
        out_ += "False";
        return;
      case ComponentValueType::True:
        out_ += "True";
        return;
      case ComponentValueType::Nil:
        out_ += "nil";
        return;
      case ComponentValueType::Binary:
        WriteBinary(value.AsBytes(), inner);
        return;
      case ComponentValueType::Set: {
        out_ += '[';
        const char* separator = "";
        for (const auto& member : value.AsSet()) {
          out_ += separator + CheckedName(member, false, "set member");
          separator = ", ";
        }
        out_ += ']';
        return;
      }
      case ComponentValueType::List: {
        out_ += '(';
        for (const auto& element : value.AsList()) {
          // Each element starts a new line and the bracket follows the last one directly, so an
          // empty list is "()".
          out_ += '\n' + inner;
          WriteValue(element, inner);
        }
        out_ += ')';
        return;
      }
      case ComponentValueType::Collection: {
        out_ += '<';
        for (const auto& item : value.AsCollection()) {
          out_ += '\n' + inner + "item";
          if (item.order) out_ += " [" + std::to_string(item.order->AsInteger()) + "]";
          out_ += '\n';
          // Item properties stand one step deeper than "item" and "end".
          WriteProperties(item.properties, inner + "  ");
          out_ += inner + "end";
        }
        out_ += '>';
        return;
      }
      case ComponentValueType::Null:
        break;
    }
    // Reached only by Null; the other cases return.
    throw std::runtime_error("a Null value has no text form");
  }

  void WriteBinary(const std::string& bytes, const std::string& inner) {
    static const char kHex[] = "0123456789ABCDEF";
    out_ += '{';
    const bool multiline = bytes.size() > kBinaryBytesPerLine;
    for (size_t i = 0; i < bytes.size(); ++i) {
      // This also breaks before byte 0, so long data starts below the brace: 33 bytes give a line
      // of 32 and a line of 1.
      if (multiline && i % kBinaryBytesPerLine == 0) out_ += '\n' + inner;
      // Unsigned, so that the shift gives an index from 0 to 15: 0x4F is written as '4' and 'F'.
      const auto b = static_cast<unsigned char>(bytes[i]);
      out_ += kHex[b >> 4];
      out_ += kHex[b & 0x0F];
    }
    out_ += '}';
  }

  std::string out_;
};

}  // namespace

std::string WriteFormText(const ComponentNode& root) { return FormTextWriter().WriteRoot(root); }
