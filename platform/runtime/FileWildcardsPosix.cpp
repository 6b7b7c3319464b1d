#include "platform/runtime/FileWildcards.h"

std::vector<std::u16string> FilesMatching(const std::u16string&) { return {}; }
