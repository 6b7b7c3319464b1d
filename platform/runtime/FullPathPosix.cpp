#include "platform/runtime/FullPath.h"

std::vector<std::u16string> CommandLineFiles(const std::vector<std::u16string>& files) { return files; }
