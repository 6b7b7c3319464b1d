#include "platform/runtime/ConsoleInput.h"

namespace {
bool gFirstLine = true;
}

size_t ByteOrderMarkLength(const std::string& line) {
  const bool first = gFirstLine;
  gFirstLine = false;
  return first && line.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}
