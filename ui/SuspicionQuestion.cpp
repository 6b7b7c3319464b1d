#include "ui/SuspicionQuestion.h"

#include <windows.h>

#include "platform/controls/Application.h"

namespace {
// What follows the suspicion itself: what writing would mean, and the question.
std::u16string Question(Suspicion suspicion) {
  switch (suspicion) {
    case Suspicion::LooksEncrypted:
      return u"。\n再次加密后，要解密两次才能恢复。\n仍要加密吗？";
    case Suspicion::LooksPlain:
      return u"，解密会把它打乱。\n仍要解密吗？";
    case Suspicion::ResultScrambled:
      return u"。\n仍要写入吗？";
    case Suspicion::None:
      break;
  }
  return {};
}
}  // namespace

bool AskToWriteAnyway(Suspicion suspicion, const std::u16string& path) {
  const std::u16string text = (path.empty() ? u"" : path + u"\n") + SuspicionText(suspicion) + Question(suspicion);
  return Application->MessageBox(text.c_str(), u"提示", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
         IDYES;
}
