#include "ui/ErrorBoxes.h"

#include <windows.h>

#include "platform/controls/Application.h"

void ShowErrorBox(const std::u16string& text) {
  Application->MessageBox(text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

void ShowNoticeBox(const std::u16string& text) {
  Application->MessageBox(text.c_str(), u"提示", MB_OK | MB_ICONINFORMATION);
}
