#include "ui/PasswordCodePageQuestion.h"

#include <windows.h>

#include <string>

#include "platform/controls/Application.h"

bool AskToUsePasswordOutsideCodePage(uint32_t codePage) {
  const std::string number = std::to_string(codePage);
  const std::u16string text = u"密码中有字符无法用本系统的代码页 " +
                              std::u16string(number.begin(), number.end()) +
                              u" 表示。\n这些字符会变成“?”或相近的字符，别的密码也可能解开这张图片。\n"
                              u"仍要使用这个密码吗？";
  return Application->MessageBox(text.c_str(), u"提示", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
         IDYES;
}
