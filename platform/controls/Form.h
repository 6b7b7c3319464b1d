#pragma once
// Top-level windows built from a description.
#include "platform/controls/Control.h"

class TForm;

using TFormState = unsigned;
constexpr TFormState fsCreating = 1u << 0;
constexpr TFormState fsVisible = 1u << 1;
constexpr TFormState fsModal = 1u << 2;

enum class TPosition { Designed, ScreenCenter, MainFormCenter };
enum class TFormBorderStyle { Single, Dialog, Sizeable };

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// The message loop that forms run in. The application provides it, so a form
// needs nothing else of the application.
class TMessageLoop {
 public:
  virtual TForm* MainForm() const = 0;
  virtual void Terminate() = 0;
  virtual bool Terminated() const = 0;
  // Dispatches one message, giving the dialog manager the keyboard first.
  virtual void DispatchOne(MSG& message) = 0;

 protected:
  ~TMessageLoop() = default;
};
// Null when no loop runs; a modal form then cannot be shown.
void SetMessageLoop(TMessageLoop* loop);

class TForm : public TWinControl {
 public:
  VORNIK_COMPONENT_CLASS()
  // The bare form, nothing read into it yet (the run-time's CreateNew); the
  // constructors of the windows read their descriptions into it.
  explicit TForm(TComponent* owner);
  ~TForm() override;

  TFormState FormState() const { return formState_; }
  void IncludeFormState(TFormState bits) { formState_ |= bits; }
  void ExcludeFormState(TFormState bits) { formState_ &= ~bits; }
  // Set by the description: the create event runs inside the constructor
  // rather than right after it.
  bool OldCreateOrder() const { return oldCreateOrder_; }

  TNotifyEvent OnCreate;
  // The form-creation step: fires the create event.
  void DoCreate();
  // What runs once the constructor has finished.
  void AfterConstruction();

  void Show();
  void Hide();
  // Closes the form: ends a modal show, ends the program for the main form,
  // hides any other form.
  void Close();
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }

  int Dpi() const override { return dpi_; }
  void SetDialogButton(TDialogRole role, TControl* button, bool on) override;
  int ClientHeight() const { return clientHeight_; }
  // Grows or shrinks the form downwards from its top edge, kept on centre.
  void SetClientHeight(int height);
  void CreateHandle() override;
  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateFormWindow(HWND owner);
  // A control inside the form by its window's id, or null.
  TControl* FindControlById(int id) const;
  void FocusFirstControl();
  // The control that had the focus when the form was last deactivated.
  HWND savedFocus_ = nullptr;

  TFormState formState_ = 0;
  bool oldCreateOrder_ = false;
  int modalResult_ = mrNone;
  int dpi_ = 96;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  TPosition position_ = TPosition::ScreenCenter;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::Single;
  TControl* defaultButton_ = nullptr;
  TControl* cancelButton_ = nullptr;
};

// Registers the window class of forms and panels; Initialize calls it.
void RegisterFormWindowClasses();
extern const wchar_t kFormWindowClass[];
extern const wchar_t kPanelWindowClass[];
