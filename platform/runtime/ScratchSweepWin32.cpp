#include "platform/runtime/ScratchSweepWin32.h"

#include "platform/runtime/FileIdentityWin32.h"
#include "platform/runtime/FileSecurityWin32.h"
#include "platform/runtime/OwnedHandlesWin32.h"
#include "platform/runtime/ScratchFileNames.h"
#include "platform/runtime/WideText.h"

void RemoveStaleScratchFiles(const std::u16string& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(WideText(folder + u"\\.vornik-*.tmp"), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::u16string name = FromWide(found.cFileName);
    if (!IsScratchFileName(name) || !(found.dwFileAttributes & kScratchMark)) continue;
    OwnedHandle stale(CreateFileW(WideText(folder + u"\\" + name), DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL,
                                  0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    FileFacts facts;
    // Checked on the opened file itself, which is then the one removed.
    if (!stale.valid() || !FactsOf(stale.get(), facts)) continue;
    constexpr DWORD kNotAScratchFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (!(facts.attributes & kScratchMark) || (facts.attributes & kNotAScratchFile) || facts.links != 1 ||
        !OwnedByUs(stale.get())) {
      continue;
    }
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    SetFileInformationByHandle(stale.get(), FileDispositionInfo, &remove, sizeof remove);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}
