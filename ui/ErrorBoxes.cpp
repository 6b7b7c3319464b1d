/*
 * Shows text through the global Application's message box, which must exist before either function
 * is called.
 */
#include "ui/ErrorBoxes.h"

#include <windows.h>

#include "platform/controls/Application.h"
#include "text/UserTexts.h"

void ShowErrorBox(const std::u16string& text) {
  Application->MessageBox(text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

void ShowNoticeBox(const std::u16string& text) {
  // A named string keeps the pointer from c_str() valid during the call.
  const std::u16string caption(Words(Text::NoticeCaption));
  Application->MessageBox(text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}
