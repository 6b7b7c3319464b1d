// Explorer's own comparison, so the order matches what the user sees.
#include <windows.h>
#include <shlwapi.h>

#include "platform/runtime/ExplorerOrder.h"
#include "platform/runtime/SystemFunction.h"
#include "platform/runtime/WideText.h"

bool ExplorerOrderLess(const std::u16string& a, const std::u16string& b) {
  static const auto compare = SystemFunction<decltype(StrCmpLogicalW)>(L"shlwapi.dll", "StrCmpLogicalW");
  return compare(WideText(a), WideText(b)) < 0;
}
