#include "ui/SuspicionQuestion.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/controls/Application.h"
#include "platform/runtime/SystemFunction.h"
#include "platform/runtime/WideText.h"
#include "text/UserTexts.h"

namespace {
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
      return {Say<Text::AskEncryptAgain>(SuspicionText(suspicion)), {}};
    case Suspicion::LooksPlain:
      return {Say<Text::AskDecryptPlain>(SuspicionText(suspicion)), {}};
    // What Yes does, and how it is undone: the cipher runs backwards, so
    // encrypting again with the same password gives back today's bytes
    // (tests/transform/transform_guard_test.cpp). The exception is a payload
    // taken from byte 0 whose wrong decryption puts a tag into the search
    // window, a few passwords in a million; a BMP's payload never moves.
    case Suspicion::ResultScrambled:
      return {Say<Text::AskWriteScrambled>(), Say<Text::ScrambledUndo>()};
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
  const std::u16string caption(Words(Text::NoticeCaption));
  return Application->MessageBox(text.c_str(), caption.c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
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
  const std::u16string caption(Words(Text::NoticeCaption));
  const std::u16string howToUndo(Words(Text::HowToUndo));
  const std::u16string forTheRest(Words(Text::SameForTheRest));
  config.pszWindowTitle = WideText(caption);
  config.pszMainIcon = TD_WARNING_ICON;
  config.pszContent = WideText(text);
  config.nDefaultButton = IDNO;
  if (!parts.details.empty()) {
    config.pszExpandedInformation = WideText(parts.details);
    config.pszCollapsedControlText = WideText(howToUndo);
    config.pszExpandedControlText = WideText(howToUndo);
  }
  if (offerForTheRest) config.pszVerificationText = WideText(forTheRest);
  int button = IDNO;
  BOOL sameForTheRest = FALSE;
  static const auto taskDialog =
      SystemFunction<decltype(TaskDialogIndirect)>(L"comctl32.dll", "TaskDialogIndirect");
  if (FAILED(taskDialog(&config, &button, nullptr, offerForTheRest ? &sameForTheRest : nullptr))) {
    return Answered(question, AskInMessageBox(parts, path), false);
  }
  return Answered(question, button == IDYES, sameForTheRest != FALSE);
}
}  // namespace

DoubtAnswer AskToWriteAnyway(const DoubtQuestion& question, const std::u16string& shownPath) {
  const QuestionParts parts = Parts(question.suspicion);
  if (!parts.details.empty() || question.offerForTheRest) return AskInTaskDialog(parts, shownPath, question);
  return Answered(question, AskInMessageBox(parts, shownPath), false);
}
