#pragma once
// Colours and fonts as descriptions give them: colours as 0x00BBGGRR or as a
// system colour (0x80000000 | COLOR_xxx index), fonts by face, height in
// points at 96 DPI, style and colour.
#include <cstdint>
#include <string>

class ComponentValue;

using TColor = uint32_t;
constexpr TColor kSystemColorFlag = 0x80000000u;
constexpr TColor clNone = 0x1FFFFFFFu;
constexpr TColor clBlack = 0x000000u;
constexpr TColor clWhite = 0xFFFFFFu;
constexpr TColor clNavy = 0x800000u;
constexpr TColor clBlue = 0xFF0000u;
constexpr TColor clGray = 0x808080u;
constexpr TColor clBtnFace = kSystemColorFlag | 15;    // COLOR_BTNFACE
constexpr TColor clWindow = kSystemColorFlag | 5;      // COLOR_WINDOW
constexpr TColor clWindowText = kSystemColorFlag | 8;  // COLOR_WINDOWTEXT
constexpr TColor clBtnText = kSystemColorFlag | 18;    // COLOR_BTNTEXT
constexpr TColor clHotLight = kSystemColorFlag | 26;   // COLOR_HOTLIGHT
constexpr TColor clGrayText = kSystemColorFlag | 17;   // COLOR_GRAYTEXT

// An Integer value or a colour name ("clBtnFace", "clNavy", ...). Throws
// EReadError for anything else.
TColor ColorFromValue(const ComponentValue& value);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
  std::u16string name = u"MS Shell Dlg 2";
  int size = 9;  // points
  unsigned style = 0;
  TColor color = clWindowText;
};

// Sets "Name", "Size", "Style", "Color" or "Height" of the font from the part
// of a property name after "Font."; false when the name is none of these.
bool ReadFontProperty(TFont& font, const std::string& name, const ComponentValue& value);
