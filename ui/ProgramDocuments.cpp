#include "ui/ProgramDocuments.h"

#include <vector>

#include "platform/runtime/Shell.h"
#include "platform/runtime/WideText.h"
#include "text/UserTexts.h"

const char16_t* UserGuideFileName(Language language) {
  return language == Language::English ? kEnglishUserGuideFileName : kUserGuideFileName;
}

std::u16string BesideProgram(const std::u16string& fileName) {
  std::vector<wchar_t> buffer(MAX_PATH);
  // Grown until the whole path fits: a program deep in a long folder.
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  std::u16string path(buffer.begin(), buffer.end());
  path.erase(path.find_last_of(u"\\/") + 1);
  return path + fileName;
}

void OpenProgramDocument(const std::u16string& fileName, HWND owner) {
  const std::u16string path = BesideProgram(fileName);
  if (GetFileAttributesW(WideText(path)) == INVALID_FILE_ATTRIBUTES) {
    MessageBoxW(owner, WideText(Say<Text::DocumentMissing>(path)), nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  ShellOpen(path);
}
