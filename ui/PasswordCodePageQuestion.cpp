#include "ui/PasswordCodePageQuestion.h"

#include <windows.h>

#include <string>

#include "platform/controls/Application.h"
#include "text/UserTexts.h"

bool AskToUsePasswordOutsideCodePage(uint32_t codePage) {
  const std::u16string text = Say<Text::AskPasswordOutsideCodePage>(codePage);
  const std::u16string caption(Words(Text::NoticeCaption));
  return Application->MessageBox(text.c_str(), caption.c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
         IDYES;
}
