#include "ui/SuspicionQuestion.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/controls/Application.h"
#include "platform/runtime/SystemFunction.h"
#include "platform/runtime/WideText.h"

namespace {
constexpr char16_t kCaption[] = u"提示";

// What follows the suspicion itself: what writing would mean, and the question.
std::u16string Question(Suspicion suspicion) {
  switch (suspicion) {
    case Suspicion::LooksEncrypted:
      return u"。\n再次加密后，要解密两次才能恢复。\n仍要加密吗？";
    case Suspicion::LooksPlain:
      return u"，解密会把它打乱。\n仍要解密吗？";
    // What Yes does, and how it is undone: the cipher runs backwards, so
    // encrypting again with the same password gives back today's bytes
    // (tests/transform/transform_guard_test.cpp). The exception is a payload
    // taken from byte 0 whose wrong decryption puts a tag into the search
    // window, a few passwords in a million; a BMP's payload never moves.
    case Suspicion::ResultScrambled:
      return u"。\n写入后，图片会变成用这个密码解密出的杂乱内容。\n"
             u"要撤销：用同一个密码再加密一次（提示“似乎已经加密过”时选“是”），图片就回到现在的样子"
             u"（BMP 总是如此，JPEG 和 PNG 除百万分之几的情形外也是如此），再用正确的密码解密。\n"
             u"仍要写入吗？";
    case Suspicion::None:
      break;
  }
  return {};
}

std::u16string QuestionText(Suspicion suspicion, const std::u16string& path) {
  return (path.empty() ? u"" : path + u"\n") + SuspicionText(suspicion) + Question(suspicion);
}
}  // namespace

bool AskToWriteAnyway(Suspicion suspicion, const std::u16string& path) {
  const std::u16string text = QuestionText(suspicion, path);
  return Application->MessageBox(text.c_str(), kCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

WriteAnswer AskToWriteAnywayForTheRest(Suspicion suspicion, const std::u16string& path) {
  // A task dialog, since a message box has no check box; it needs the
  // common controls 6 of the program's manifest, on Windows and under Wine.
  const std::u16string text = QuestionText(suspicion, path);
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = GetActiveWindow();
  config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW;
  config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
  config.pszWindowTitle = WideText(kCaption);
  config.pszMainIcon = TD_WARNING_ICON;
  config.pszContent = WideText(text);
  config.nDefaultButton = IDNO;
  config.pszVerificationText = L"对其余文件同样处理";
  int button = IDNO;
  BOOL forTheRest = FALSE;
  static const auto taskDialog =
      SystemFunction<decltype(TaskDialogIndirect)>(L"comctl32.dll", "TaskDialogIndirect");
  if (FAILED(taskDialog(&config, &button, nullptr, &forTheRest))) {
    return {AskToWriteAnyway(suspicion, path), false};
  }
  return {button == IDYES, forTheRest != FALSE};
}
