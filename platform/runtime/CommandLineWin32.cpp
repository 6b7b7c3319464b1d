#include <windows.h>

#include "platform/runtime/CommandLine.h"
#include "platform/runtime/WideText.h"

namespace {
std::vector<std::u16string> Arguments() {
  return SplitCommandLine(FromWide(GetCommandLineW()));
}
}  // namespace

int ParamCount() {
  const size_t count = Arguments().size();
  return count > 0 ? static_cast<int>(count - 1) : 0;
}

std::u16string ParamStr(int index) {
  if (index == 0) {
    // The module's own path is exact even when started through a relative
    // name or a link.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length < path.size()) {
        path.resize(length);
        break;
      }
      path.resize(path.size() * 2);
    }
    return FromWide(path.data(), path.size());
  }
  const std::vector<std::u16string> arguments = Arguments();
  return index > 0 && static_cast<size_t>(index) < arguments.size() ? arguments[index]
                                                                     : std::u16string();
}
