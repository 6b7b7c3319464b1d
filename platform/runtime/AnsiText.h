#pragma once
// Conversion between the UTF-16 texts of the user interface and single-byte
// texts in the system's ANSI code page.
//
// On Windows the ANSI code page is the process's CP_ACP. Other systems have no
// ANSI code page; there UTF-8 (code page 65001) stands in for it, which is what
// a Windows system set to "use Unicode UTF-8 for worldwide language support"
// uses too. A caller may pick another Windows code page explicitly (the command
// line front end does, so that pictures keyed with non-ASCII passwords on a
// Chinese system can be handled elsewhere); elsewhere the conversion then gives
// the same bytes as Windows' own, look-alike replacements ("best fit") included.
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kUtf8CodePage = 65001;

// The code pages a Windows system uses as its ANSI code page, in ascending
// order: the only ones a caller may pick.
const std::vector<uint32_t>& AnsiCodePages();
bool IsAnsiCodePage(uint32_t codePage);

// The code page used by WideToAnsi from now on; 0 restores the system default.
void SetAnsiCodePage(uint32_t codePage);
// The code page that WideToAnsi uses (on Windows the real CP_ACP number when no
// code page was picked).
uint32_t AnsiCodePage();
// True when WideToAnsi can convert to this code page here.
bool IsAnsiCodePageAvailable(uint32_t codePage);

// Wide-to-multibyte conversion without flags: a character that the code page
// cannot represent becomes a look-alike or the code page's default character.
// An empty text gives an empty result.
std::string WideToAnsi(const std::u16string& text);

// True when every character of the text has bytes of its own in the code page,
// so that converting it neither falls back to the default character ("?") nor
// to a look-alike: otherwise different texts would give the same bytes.
bool IsRepresentableInCodePage(const std::u16string& text, uint32_t codePage);

// Widens a text of ASCII characters (such as a key text) to UTF-16; bytes
// above 0x7F are decoded in the ANSI code page.
std::u16string AnsiToWide(const std::string& text);
