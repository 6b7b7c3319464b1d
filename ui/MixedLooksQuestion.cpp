#include "ui/MixedLooksQuestion.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/controls/Application.h"
#include "platform/runtime/SystemFunction.h"
#include "platform/runtime/WideText.h"
#include "text/UserTexts.h"
#include "ui/ErrorBoxes.h"

namespace {
constexpr int kEncryptButton = 100;
constexpr int kDecryptButton = 101;
}  // namespace

std::optional<bool> AskEncryptOrDecrypt(const LookCounts& counts) {
  const std::u16string question = Say<Text::MixedLooksQuestion>(counts.encrypted, counts.plain);
  const std::u16string encrypt(Words(Text::MixedLooksEncrypt));
  const std::u16string decrypt(Words(Text::MixedLooksDecrypt));
  const std::u16string cancel(Words(Text::MixedLooksCancel));
  const TASKDIALOG_BUTTON buttons[] = {
      {kEncryptButton, WideText(encrypt)},
      {kDecryptButton, WideText(decrypt)},
      {IDCANCEL, WideText(cancel)},
  };
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = GetActiveWindow();
  // Escape and the close box cancel, as the button does.
  config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW | TDF_ALLOW_DIALOG_CANCELLATION;
  config.pszWindowTitle = WideText(Application->Title());
  config.pszMainIcon = TD_INFORMATION_ICON;
  config.pszContent = WideText(question);
  config.cButtons = static_cast<UINT>(std::size(buttons));
  config.pButtons = buttons;
  // Neither action is the safer guess: Enter does nothing to the pictures.
  config.nDefaultButton = IDCANCEL;
  int button = IDCANCEL;
  static const auto taskDialog =
      SystemFunction<decltype(TaskDialogIndirect)>(L"comctl32.dll", "TaskDialogIndirect");
  const HRESULT shown = taskDialog(&config, &button, nullptr, nullptr);
  if (FAILED(shown)) {
    // The program's manifest asks for the common controls 6, which have the
    // task dialog on Windows and under Wine; nothing is done without an answer.
    ShowErrorBox(Say<Text::UnexpectedErrorDetail>(static_cast<uint32_t>(shown)));
    return std::nullopt;
  }
  if (button == kEncryptButton) return true;
  if (button == kDecryptButton) return false;
  return std::nullopt;
}
