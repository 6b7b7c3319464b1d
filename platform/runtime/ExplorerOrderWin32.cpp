// Explorer's own comparison, so the order matches what the user sees.
#include <windows.h>
#include <shlwapi.h>

#include "platform/runtime/ExplorerOrder.h"
#include "platform/runtime/WideText.h"

bool ExplorerOrderLess(const std::u16string& a, const std::u16string& b) {
  return StrCmpLogicalW(WideText(a), WideText(b)) < 0;
}
