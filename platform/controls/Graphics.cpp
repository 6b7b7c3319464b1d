#include "platform/controls/Graphics.h"

#include <map>
#include <string_view>

#include "platform/components/ComponentTree.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf.h"

TColor ColorFromValue(const ComponentValue& value) {
  if (value.IsInteger()) return static_cast<TColor>(value.AsInteger());
  static const std::map<std::string_view, TColor> names = {
      {"clNone", clNone},         {"clBlack", clBlack},         {"clWhite", clWhite},
      {"clNavy", clNavy},         {"clBlue", clBlue},           {"clGray", clGray},
      {"clBtnFace", clBtnFace},   {"clWindow", clWindow},       {"clWindowText", clWindowText},
      {"clBtnText", clBtnText},   {"clHotLight", clHotLight},   {"clGrayText", clGrayText},
  };
  const std::string& name = value.AsIdent();
  const auto found = names.find(name);
  if (found == names.end()) throw EReadError(u"Unknown colour " + Utf8ToUtf16(name));
  return found->second;
}

bool ReadFontProperty(TFont& font, const std::string& name, const ComponentValue& value) {
  if (name == "Name") {
    font.name = value.AsText();
  } else if (name == "Size") {
    font.size = static_cast<int>(value.AsInteger());
  } else if (name == "Height") {
    // Negative heights are pixels at 96 DPI: 72 points per 96 pixels.
    const int64_t height = value.AsInteger();
    font.size = static_cast<int>((height < 0 ? -height : height) * 72 / 96);
  } else if (name == "Color") {
    font.color = ColorFromValue(value);
  } else if (name == "Style") {
    font.style = 0;
    for (const std::string& member : value.AsSet()) {
      if (member == "fsBold") font.style |= fsBold;
      else if (member == "fsItalic") font.style |= fsItalic;
      else if (member == "fsUnderline") font.style |= fsUnderline;
      else if (member == "fsStrikeOut") font.style |= fsStrikeOut;
      else throw EReadError(u"Unknown font style " + Utf8ToUtf16(member));
    }
  } else if (name == "Charset") {
    // Windows picks the character set from the face; nothing to keep.
  } else {
    return false;
  }
  return true;
}
