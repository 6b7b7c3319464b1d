#include "app/StartUp.h"

#include <windows.h>

#include "formstore/myUnitPass.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "platform/StandardComponents.h"
#include "ui/UnitPass.h"

namespace {
// Runs the units' initialisations in order and their finalisations in the
// reverse order when the program ends.
class Units {
 public:
  Units() {
    RegisterStandardComponents();
    myUnitPass.UnpackDescription();
  }
  ~Units() { myUnitPass.ReleaseDescription(); }
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;
};

// An exception escaping the building of a window ends the program.
void ShowStartUpError(std::exception_ptr error) {
  const std::u16string message = ExceptionMessage(error);
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(message.c_str()), L"Application Error",
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
}  // namespace

int RunProgram() {
  TApplication application;
  Units units;
  try {
    Application->Initialize();
    Application->SetTitle(u"Vornik精灵");
    if (ParamCount() >= 1) {
      Application->CreateForm(FormPass);
    } else {
      // The main window with the Explorer verbs comes with its own unit.
      MessageBoxW(nullptr, L"请在资源管理器中右键单击图片以加密或解密。", L"Vornik精灵",
                  MB_OK | MB_ICONINFORMATION);
      return 0;
    }
  } catch (...) {
    ShowStartUpError(std::current_exception());
    return 1;
  }
  Application->Run();
  return 0;
}
