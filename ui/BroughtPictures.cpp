#include "ui/BroughtPictures.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "platform/runtime/ExplorerOrder.h"
#include "platform/runtime/ScopeExit.h"
#include "text/UserTexts.h"
#include "transform/ActionByLook.h"
#include "transform/FolderPictures.h"
#include "ui/ErrorBoxes.h"
#include "ui/MixedLooksQuestion.h"
#include "ui/UnitPass.h"

namespace {
// A file of no picture kind among pictures goes on to the window, which
// lists it with its reason; alone, or only such files, there is nothing to
// ask a password for.
bool AnyPictureOrFolder(const std::vector<std::u16string>& paths) {
  return std::any_of(paths.begin(), paths.end(),
                     [](const std::u16string& path) { return IsFolder(path) || IsPictureFileName(path); });
}

std::optional<bool> ChooseEncrypt(const std::vector<std::u16string>& paths) {
  LookCounts counts;
  {
    // Up to a MiB of each picture is read, a folder's too.
    const HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    ScopeExit restore([before]() noexcept { SetCursor(before); });
    counts = CountLooks(paths);
  }
  switch (ActionByLook(counts)) {
    case LookedAction::Encrypt: return true;
    case LookedAction::Decrypt: return false;
    case LookedAction::Ask: break;
  }
  return AskEncryptOrDecrypt(counts);
}

// The password window as the verbs build it, here over the main window: its
// handle first, then its create step, as the application does for its
// first window.
void ShowPasswordWindow(PictureSelection selection, HWND owner) {
  const auto window = std::make_unique<TFormPass>(nullptr, GrowingSelection(std::move(selection)));
  window->CreateHandle();
  // Kept above the main window, which it disables while it is open.
  SetWindowLongPtrW(window->Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  window->AfterConstruction();
  window->ShowModal();
}
}  // namespace

void WorkOnBroughtPictures(const std::vector<std::u16string>& paths, HWND owner) {
  // A drop can still reach the main window while the password window is
  // open over it (the modal loop dispatches it).
  static bool open = false;
  if (open || paths.empty()) return;
  open = true;
  ScopeExit closed([]() noexcept { open = false; });
  if (!AnyPictureOrFolder(paths)) {
    ShowErrorBox(std::u16string(Words(Text::NoPicturesBrought)));
    return;
  }
  const std::optional<bool> encrypt = ChooseEncrypt(paths);
  if (!encrypt) return;
  PictureSelection selection{paths, *encrypt};
  // Listed as Explorer shows the names, as the verbs' pictures are.
  std::stable_sort(selection.files.begin(), selection.files.end(), ExplorerOrderLess);
  ShowPasswordWindow(std::move(selection), owner);
}
