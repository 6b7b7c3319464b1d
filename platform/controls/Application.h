#pragma once
// The application object: the title, the forms, the message loop and the
// default handling of exceptions that reach the loop.
#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/components/Component.h"
#include "platform/controls/Form.h"

// The one application of the program: it installs itself as the forms'
// message loop and as the handler of exceptions stopped in the controls.
class TApplication : public TComponent, public TMessageLoop {
 public:
  VORNIK_COMPONENT_CLASS()
  TApplication();
  ~TApplication() override;

  // Registers the window classes and turns on the common controls.
  void Initialize();
  const std::u16string& Title() const { return title_; }
  void SetTitle(const std::u16string& title) { title_ = title; }

  // Builds a form owned by the application; the first one becomes the main
  // form. The reference is set before the form's deferred create step runs.
  // Further arguments go to the form's constructor, after its owner.
  template <class T, class... Args>
  void CreateForm(T*& reference, Args&&... args) {
    T* form = new T(this, std::forward<Args>(args)...);
    reference = form;
    AdoptForm(form);
  }
  TForm* MainForm() const override { return mainForm_; }

  // Shows the main form and dispatches messages until Terminate.
  void Run();
  void Terminate() override;
  bool Terminated() const override { return terminated_; }
  void DispatchOne(MSG& message) override;

  // A modal box over the active window of ours, or the main form. A null
  // caption is passed on, so the system shows its default title.
  int MessageBox(const char16_t* text, const char16_t* caption, UINT flags);
  // Where exceptions that reach the loop go: OnException when set, otherwise
  // the message in a box with the error icon and the title as caption. The
  // program goes on either way.
  void HandleException(std::exception_ptr error);
  std::function<void(std::exception_ptr)> OnException;
  // F1 in any window of the program, whichever control has the focus; the
  // key goes no further. Windows sends WM_HELP only from some controls and
  // dialogs, Wine from fewer, so the loop looks at the key itself.
  std::function<void(HWND window)> OnHelp;

 private:
  void AdoptForm(TForm* form);
  HWND OwnerWindow() const;

  std::u16string title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

extern TApplication* Application;

// The message of any exception, for showing to the user.
std::u16string ExceptionMessage(std::exception_ptr error);
