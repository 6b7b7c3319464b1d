#include "platform/runtime/AnsiText.h"

#include <algorithm>

const std::vector<uint32_t>& AnsiCodePages() {
  // Thai, Japanese, Simplified Chinese, Korean, Traditional Chinese, the nine
  // Windows-125x pages, and UTF-8 for systems set to use it. EBCDIC, OEM and
  // multi-byte pages that no Windows system uses as its ANSI code page are
  // left out: a password converted with one of them matches no window program.
  static const std::vector<uint32_t> pages = {874,  932,  936,  949,  950,  1250, 1251, 1252,
                                              1253, 1254, 1255, 1256, 1257, 1258, kUtf8CodePage};
  return pages;
}

bool IsAnsiCodePage(uint32_t codePage) {
  const std::vector<uint32_t>& pages = AnsiCodePages();
  return std::binary_search(pages.begin(), pages.end(), codePage);
}
