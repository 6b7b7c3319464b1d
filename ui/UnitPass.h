#pragma once
// The password window: shown when Explorer starts the program on a picture.
// It takes the password twice and encrypts or decrypts the pictures in place.
#include <memory>

#include "ui/FormConstruction.h"
#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Memo.h"
#include "platform/controls/Panel.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/SkinData.h"
#include "ui/PictureSelection.h"
#include "ui/ViewRequest.h"

class BatchWindow;

class TFormPass : private ConstructionLock, public TForm {
 public:
  VORNIK_COMPONENT_CLASS()
  // The window works on the selection it is handed.
  TFormPass(TComponent* owner, GrowingSelection selection);
  // View mode: the password once, for the request's picture; once it opens
  // the picture, the window hides and the viewer takes over the program.
  TFormPass(TComponent* owner, ViewRequest* view);
  ~TFormPass() override;

  TLabeledEdit* lbePass = nullptr;
  TLabeledEdit* lbePass2 = nullptr;
  TCheckBox* cbPass = nullptr;
  // Shown for a folder: its sub-folders' pictures too.
  TCheckBox* cbSubFolders = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TPanel* Panel1 = nullptr;
  TLabel* Label7 = nullptr;
  TSkinData* SkinData1 = nullptr;
  // Shown for many pictures, or a large one.
  TLabel* lblProgress = nullptr;
  TProgressBar* pbProgress = nullptr;
  TMemo* memFiles = nullptr;
  // What the pictures show before any password, above the entries.
  TLabel* lblLook = nullptr;
  // Below the entries when encrypting: a weak password's hint, and that a
  // forgotten one cannot be recovered.
  TLabel* lblHint = nullptr;
  TLabel* lblForget = nullptr;

  void Button1Click(TComponent* sender);
  void lbePassChange(TComponent* sender);
  void Button2Click(TComponent* sender);
  void cbPassClick(TComponent* sender);
  void cbSubFoldersClick(TComponent* sender);
  void FormCreate(TComponent* sender);
  void Label7Click(TComponent* sender);

  TNotifyEvent FindMethod(std::string_view name) override;
  bool BindField(std::string_view name, TComponent* component) override;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ViewWithPassword();

  ViewRequest* view_ = nullptr;
  // Held until the controls exist, then handed to the work's part.
  std::unique_ptr<GrowingSelection> selection_;
  std::unique_ptr<BatchWindow> batch_;
};

extern TFormPass* FormPass;
