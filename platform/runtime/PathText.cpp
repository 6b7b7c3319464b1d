#include "platform/runtime/PathText.h"

namespace {
// Characters after which a file name starts.
bool IsPathDelimiter(char16_t c) {
#ifdef _WIN32
  return c == u'\\' || c == u'/' || c == u':';
#else
  return c == u'/';
#endif
}

// Windows' folder and drive separators end an extension on every system, so
// a path gives the same type everywhere.
bool EndsExtension(char16_t c) { return c == u'\\' || c == u':' || c == u'/'; }

size_t LastDelimiter(const std::u16string& path) {
  for (size_t i = path.size(); i > 0; --i) {
    const char16_t c = path[i - 1];
    if (IsPathDelimiter(c)) return i - 1;
  }
  return std::u16string::npos;
}
}  // namespace

std::u16string ExtractFileExt(const std::u16string& path) {
  for (size_t i = path.size(); i > 0; --i) {
    const char16_t c = path[i - 1];
    if (c == u'.') return path.substr(i - 1);
    if (EndsExtension(c)) break;
  }
  return {};
}

std::u16string ExtractFilePath(const std::u16string& path) {
  const size_t at = LastDelimiter(path);
  return at == std::u16string::npos ? std::u16string() : path.substr(0, at + 1);
}

std::u16string ExtractFileName(const std::u16string& path) {
  const size_t at = LastDelimiter(path);
  return at == std::u16string::npos ? path : path.substr(at + 1);
}

std::u16string AsciiLowerCase(const std::u16string& text) {
  std::u16string out = text;
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  }
  return out;
}
