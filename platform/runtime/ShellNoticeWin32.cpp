#include <windows.h>

#include <shlobj.h>

#include "platform/runtime/ShellNotice.h"
#include "platform/runtime/SystemFunction.h"
#include "platform/runtime/WideText.h"

void NoticeFileChanged(const std::u16string& path) {
  static const auto notify = SystemFunction<decltype(SHChangeNotify)>(L"shell32.dll", "SHChangeNotify");
  // Posted, not waited for: a hung Explorer must not hold up the next picture.
  notify(SHCNE_UPDATEITEM, SHCNF_PATHW | SHCNF_FLUSHNOWAIT, WideText(path), nullptr);
}
