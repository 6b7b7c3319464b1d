#include "ui/BroughtPaths.h"

#include <cderr.h>
#include <commdlg.h>
#include <shellapi.h>

#include "platform/runtime/SystemFunction.h"
#include "platform/runtime/WideText.h"
#include "text/UserTexts.h"
#include "transform/PictureKinds.h"
#include "ui/ErrorBoxes.h"

namespace {
// Room for a few thousand names; a choice that does not fit is refused by
// the dialog, which says how much it needed in its first bytes.
constexpr DWORD kChoiceChars = 1u << 18;

// "*.bmp;*.jpg;*.png", from the picture kinds.
std::u16string PicturePatterns() {
  std::u16string patterns;
  for (const PictureKind& kind : PictureKinds) {
    if (!patterns.empty()) patterns += u';';
    patterns += u"*.";
    patterns += kind.typeKey;
  }
  return patterns;
}

// Name, NUL, patterns, NUL per entry; a second NUL ends the list.
std::u16string Filter() {
  const std::u16string pictures = PicturePatterns();
  std::u16string filter;
  auto add = [&filter](std::u16string_view name, const std::u16string& patterns) {
    filter += std::u16string(name) + u" (" + patterns + u")";
    filter += u'\0';
    filter += patterns;
    filter += u'\0';
  };
  add(Words(Text::PictureFilesFilter), pictures);
  add(Words(Text::AllFilesFilter), u"*.*");
  filter += u'\0';
  return filter;
}
}  // namespace

void AcceptDroppedFiles(HWND window) {
  SystemFunction<decltype(DragAcceptFiles)>(L"shell32.dll", "DragAcceptFiles")(window, TRUE);
}

std::vector<std::u16string> TakeDroppedPaths(HDROP drop) {
  static const auto query = SystemFunction<decltype(DragQueryFileW)>(L"shell32.dll", "DragQueryFileW");
  static const auto finish = SystemFunction<decltype(DragFinish)>(L"shell32.dll", "DragFinish");
  std::vector<std::u16string> paths;
  const UINT count = query(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = query(drop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    if (query(drop, i, path.data(), length + 1) == 0) continue;
    paths.push_back(FromWide(path.c_str(), length));
  }
  finish(drop);
  return paths;
}

std::optional<std::vector<std::u16string>> ChoosePictureFiles(HWND owner) {
  static const auto open = SystemFunction<decltype(GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
  static const auto failure =
      SystemFunction<decltype(CommDlgExtendedError)>(L"comdlg32.dll", "CommDlgExtendedError");
  std::wstring chosen(kChoiceChars, L'\0');
  const std::u16string filter = Filter();
  const std::u16string title(Words(Text::ChoosePicturesTitle));
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = WideText(filter);
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = chosen.data();
  dialog.nMaxFile = kChoiceChars;
  dialog.lpstrTitle = WideText(title);
  // The program's current folder stays where it was started.
  dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                 OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!open(&dialog)) {
    const DWORD reason = failure();
    if (reason == 0) return std::vector<std::u16string>{};  // cancelled
    ShowErrorBox(reason == FNERR_BUFFERTOOSMALL ? std::u16string(Words(Text::TooManyPicturesChosen))
                                                : Say<Text::UnexpectedErrorDetail>(reason));
    return std::nullopt;
  }
  // One file: its full path. Several: the folder, then each name, each
  // ended by a NUL, and a second NUL after the last.
  std::vector<std::u16string> names;
  for (const wchar_t* part = chosen.c_str(); *part != L'\0'; part += wcslen(part) + 1) {
    names.push_back(FromWide(part));
  }
  if (names.size() <= 1) return names;
  std::u16string folder = names.front();
  if (folder.back() != u'\\') folder += u'\\';
  std::vector<std::u16string> paths;
  for (size_t i = 1; i < names.size(); ++i) paths.push_back(folder + names[i]);
  return paths;
}
