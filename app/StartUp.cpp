#include "app/StartUp.h"

#include <windows.h>
#include <objbase.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/SelectionHandOff.h"
#include "formstore/myUnitAbout.h"
#include "formstore/myUnitMain.h"
#include "formstore/myUnitPass.h"
#include "platform/controls/Application.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/FullPath.h"
#include "platform/runtime/LanguageChoice.h"
#include "platform/runtime/SystemFunction.h"
#include "platform/runtime/WideText.h"
#include "platform/controls/StandardComponents.h"
#include "shell/VerbCommandLine.h"
#include "text/UserTexts.h"
#include "transform/PictureLook.h"
#include "transform/PictureTransform.h"
#include "ui/PictureSelection.h"
#include "ui/UnitAbout.h"
#include "ui/UnitMain.h"
#include "ui/UnitPass.h"
#include "ui/ProgramDocuments.h"
#include "shell/VerbRegistration.h"
#include "ui/ViewRequest.h"
#include "ui/ViewerWindow.h"

namespace {
// The units' initialisations in their fixed order; the finalisations in the
// reverse order when the program ends. All three descriptions are unpacked
// in every run, whichever windows it builds.
class Units {
 public:
  Units() {
    RegisterStandardComponents();
    myUnitMain.UnpackDescription();
    myUnitAbout.UnpackDescription();
    myUnitPass.UnpackDescription();
  }
  ~Units() {
    myUnitPass.ReleaseDescription();
    myUnitAbout.ReleaseDescription();
    myUnitMain.ReleaseDescription();
  }
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;
};

// An exception escaping the building of a window ends the program.
void ShowStartUpError(std::exception_ptr error) {
  const std::u16string message = ExceptionMessage(error);
  MessageBoxW(nullptr, WideText(message), L"Application Error",
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// Serves the thread's windows until one asks to end.
void ServeWindows() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// vornik.exe --view <picture>: the password window once, which hands the
// password's key to the viewer.
int RunViewMode(const std::u16string& picture) {
  // The decoder (WIC) is a COM component.
  SystemFunction<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx")(nullptr, COINIT_APARTMENTTHREADED);
  ViewRequest request{FullPath(picture)};
  // A plain picture is shown at once: there is nothing a password would
  // open. Its key is the empty password's, so an encrypted neighbour in the
  // folder says it has another password. One the viewer cannot show is left
  // to the password window, which says why.
  if (LookBeforePassword(request.path, false) == Suspicion::LooksPlain) {
    bool declined = false;
    if (OpenViewer(request.path, std::make_shared<ViewKey>(std::u16string()), FirstPicture::PlainOnly,
                   [&declined](const std::u16string&) { declined = true; })) {
      ServeWindows();
      if (!declined) return 0;
    }
  }
  Units units;
  TApplication application;
  try {
    Application->Initialize();
    Application->SetTitle(std::u16string(Words(Text::ProductName)));
    Application->OnHelp = OpenUserGuide;
    Application->CreateForm(FormPass, &request);
  } catch (...) {
    ShowStartUpError(std::current_exception());
    return 1;
  }
  Application->Run();
  return 0;
}
}  // namespace

int RunProgram() {
  // Once, before any window or message says a word.
  ChooseUserLanguage();
  std::vector<std::u16string> arguments;
  for (int i = 1; i <= ParamCount(); ++i) arguments.push_back(ParamStr(i));
  const std::optional<VerbRequest> request = ReadVerbArguments(arguments);
  if (request && request->action == VerbAction::View) return RunViewMode(request->path);
  std::unique_ptr<GrowingSelection> selection;
  if (request) {
    // In full from here on: the window that works on it may be another
    // instance's, started in another folder.
    PictureSelection picked{{FullPath(request->path)}, request->action == VerbAction::Encrypt};
    std::unique_ptr<SelectionFeed> feed;
    if (!JoinSelection(picked.files.front(), picked.encrypt, feed)) return 0;
    selection = std::make_unique<GrowingSelection>(std::move(picked), std::move(feed));
  }
  Units units;
  TApplication application;
  try {
    Application->Initialize();
    Application->SetTitle(std::u16string(Words(Text::ProductName)));
    Application->OnHelp = OpenUserGuide;
    if (selection != nullptr) {
      Application->CreateForm(FormPass, std::move(*selection));
    } else {
      Application->CreateForm(FormMain);
    }
    Application->CreateForm(FormAbout);
  } catch (...) {
    ShowStartUpError(std::current_exception());
    return 1;
  }
  Application->Run();
  return 0;
}
