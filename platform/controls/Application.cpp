/*
 * Runs the program's message loop, owns its forms and reports the exceptions that reach it.
 * Constructing the object installs it as the global application, message loop and exception
 * handler. Run needs a form passed to AdoptForm beforehand and returns at once without one.
 */
#include "platform/controls/Application.h"

#include <commctrl.h>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/SystemFunction.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/WideText.h"
#include "text/UserTexts.h"

TApplication* Application = nullptr;

const TComponentClass TApplication::Class{"TApplication", &TComponent::Class, nullptr};

// The bad_alloc handler must precede the std::exception one, which would catch it too. The pointer
// must not be null.
std::u16string ExceptionMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::bad_alloc&) {
    return std::u16string(Words(Text::OutOfMemory));
  } catch (const std::exception& e) {
    return Utf8ToUtf16(e.what());
  } catch (...) {
    return std::u16string(Words(Text::UnknownError));
  }
}

TApplication::TApplication() : TComponent(nullptr) {
  Application = this;
  SetMessageLoop(this);
  SetControlExceptionHandler([this](std::exception_ptr error) { HandleException(error); });
}

TApplication::~TApplication() {
  // The forms go first, while the loop and the handler they use still exist.
  while (ComponentCount() > 0) delete Components().back();
  // A later TApplication may have taken over the globals, which must then stay.
  if (Application == this) {
    Application = nullptr;
    SetMessageLoop(nullptr);
    SetControlExceptionHandler(nullptr);
  }
}

void TApplication::Initialize() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                     ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  SystemFunction<decltype(InitCommonControlsEx)>(L"comctl32.dll", "InitCommonControlsEx")(&controls);
  RegisterFormWindowClasses();
}

void TApplication::AdoptForm(TForm* form) {
  // The first form adopted becomes the main form and gets its window before AfterConstruction
  // runs.
  if (mainForm_ == nullptr) {
    mainForm_ = form;
    form->CreateHandle();
  }
  form->AfterConstruction();
}

void TApplication::Run() {
  if (mainForm_ == nullptr) return;
  mainForm_->Show();
  MSG message;
  while (!terminated_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW returns 0 for WM_QUIT and -1 on failure; both end the loop.
    if (got <= 0) break;
    DispatchOne(message);
  }
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  // Wakes a GetMessageW that is waiting, which would not notice terminated_ by itself.
  PostQuitMessage(0);
}

void TApplication::DispatchOne(MSG& message) {
  HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  // Tested ahead of the dialog handling so that F1 reaches OnHelp first. Without a handler it is
  // an ordinary key.
  if (message.message == WM_KEYDOWN && message.wParam == VK_F1 && OnHelp) {
    OnHelp(root);
    return;
  }
  // IsDialogMessageW handles keys such as Tab and dispatches the message itself, so dispatching
  // again would process it twice.
  if (root != nullptr && dynamic_cast<TForm*>(FindControl(root)) != nullptr &&
      IsDialogMessageW(root, &message)) {
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

HWND TApplication::OwnerWindow() const {
  HWND active = GetActiveWindow();
  if (active != nullptr) return active;
  if (mainForm_ != nullptr && mainForm_->HandleAllocated() && IsWindowVisible(mainForm_->Handle())) {
    return mainForm_->Handle();
  }
  // A null owner gives a message box without an owner window.
  return nullptr;
}

int TApplication::MessageBox(const char16_t* text, const char16_t* caption, UINT flags) {
  return ::MessageBoxW(OwnerWindow(), WideText(text), WideText(caption), flags);
}

void TApplication::HandleException(std::exception_ptr error) {
  // A handler set here replaces the message box entirely.
  if (OnException) {
    OnException(error);
    return;
  }
  const std::u16string message = ExceptionMessage(error);
  MessageBox(message.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}
