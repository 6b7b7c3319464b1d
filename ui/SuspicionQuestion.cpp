#include "ui/SuspicionQuestion.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/controls/Application.h"
#include "platform/runtime/SystemFunction.h"
#include "platform/runtime/WideText.h"

namespace {
constexpr char16_t kCaption[] = u"提示";

// A question in two parts: the point and the question, always shown, and
// what a user may want to know before answering, behind "details" where
// the dialog has them.
struct QuestionParts {
  std::u16string point;
  std::u16string details;
};

QuestionParts Parts(Suspicion suspicion) {
  switch (suspicion) {
    case Suspicion::LooksEncrypted:
      return {SuspicionText(suspicion) + u"。\n再次加密后，要解密两次才能恢复。\n仍要加密吗？", {}};
    case Suspicion::LooksPlain:
      return {SuspicionText(suspicion) + u"，解密会把它打乱。\n仍要解密吗？", {}};
    // What Yes does, and how it is undone: the cipher runs backwards, so
    // encrypting again with the same password gives back today's bytes
    // (tests/transform/transform_guard_test.cpp). The exception is a payload
    // taken from byte 0 whose wrong decryption puts a tag into the search
    // window, a few passwords in a million; a BMP's payload never moves.
    case Suspicion::ResultScrambled:
      return {u"密码多半不对：解密结果不像正常的图片。选“否”不写入，重新输入密码。\n仍要写入吗？",
              u"写入后，图片会变成用这个密码解密出的杂乱内容。\n"
              u"要撤销：用同一个密码再加密一次（提示“似乎已经加密过”时选“是”），图片就回到现在的样子"
              u"（BMP 总是如此，JPEG 和 PNG 除百万分之几的情形外也是如此），再用正确的密码解密。"};
    case Suspicion::None:
      break;
  }
  return {};
}

std::u16string Named(const std::u16string& text, const std::u16string& path) {
  return (path.empty() ? u"" : path + u"\n") + text;
}

// A message box has neither details nor a check box; the whole text then.
bool AskInMessageBox(const QuestionParts& parts, const std::u16string& path) {
  std::u16string text = Named(parts.point, path);
  if (!parts.details.empty()) text += u"\n\n" + parts.details;
  return Application->MessageBox(text.c_str(), kCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

DoubtAnswer Answered(const DoubtQuestion& question, bool yes, bool forTheRest) {
  return {yes ? DoubtAction::Write : question.onNo, forTheRest};
}

// A task dialog, for its details and its check box; it needs the common
// controls 6 of the program's manifest, on Windows and under Wine.
DoubtAnswer AskInTaskDialog(const QuestionParts& parts, const std::u16string& path, const DoubtQuestion& question) {
  const bool offerForTheRest = question.offerForTheRest;
  const std::u16string text = Named(parts.point, path);
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = GetActiveWindow();
  config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW;
  config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
  config.pszWindowTitle = WideText(kCaption);
  config.pszMainIcon = TD_WARNING_ICON;
  config.pszContent = WideText(text);
  config.nDefaultButton = IDNO;
  if (!parts.details.empty()) {
    config.pszExpandedInformation = WideText(parts.details);
    config.pszCollapsedControlText = L"如何撤销";
    config.pszExpandedControlText = L"如何撤销";
  }
  if (offerForTheRest) config.pszVerificationText = L"对其余文件同样处理(&R)";
  int button = IDNO;
  BOOL forTheRest = FALSE;
  static const auto taskDialog =
      SystemFunction<decltype(TaskDialogIndirect)>(L"comctl32.dll", "TaskDialogIndirect");
  if (FAILED(taskDialog(&config, &button, nullptr, offerForTheRest ? &forTheRest : nullptr))) {
    return Answered(question, AskInMessageBox(parts, path), false);
  }
  return Answered(question, button == IDYES, forTheRest != FALSE);
}
}  // namespace

DoubtAnswer AskToWriteAnyway(const DoubtQuestion& question, const std::u16string& shownPath) {
  const QuestionParts parts = Parts(question.suspicion);
  if (!parts.details.empty() || question.offerForTheRest) return AskInTaskDialog(parts, shownPath, question);
  return Answered(question, AskInMessageBox(parts, shownPath), false);
}
