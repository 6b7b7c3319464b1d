#pragma once
// The main window: shown when the program starts without arguments. It adds
// the Explorer verbs to the context menu of the ticked picture types and of
// folders, or removes them, and keeps the user's choice of language.
#include <string>
#include <vector>

#include "ui/FormConstruction.h"
#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Form.h"
#include "platform/controls/GroupBox.h"
#include "platform/controls/Label.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SkinData.h"

class TFormMain : private ConstructionLock, public TForm {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TFormMain(TComponent* owner);

  TListView* lvType = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* Button3 = nullptr;
  TButton* Button4 = nullptr;
  TSkinData* SkinData1 = nullptr;
  TCheckBox* cbCurrentUser = nullptr;
  // Opens the users' guide, as F1 does.
  TButton* btnGuide = nullptr;
  // Pictures chosen in the file dialog, as pictures dropped on the window.
  TButton* btnChoosePictures = nullptr;
  TLabel* lblDropHint = nullptr;
  // Same as Windows, Chinese or English: the choice the next start reads;
  // the open windows take it at once.
  TLabel* lblLanguage = nullptr;
  TComboBox* cbLanguage = nullptr;

  void FormCreate(TComponent* sender);
  void Button1Click(TComponent* sender);
  void Button2Click(TComponent* sender);
  void Button3Click(TComponent* sender);
  void Button4Click(TComponent* sender);
  void btnGuideClick(TComponent* sender);
  void btnChoosePicturesClick(TComponent* sender);
  void cbLanguageChange(TComponent* sender);

  TNotifyEvent FindMethod(std::string_view name) override;
  bool BindField(std::string_view name, TComponent* component) override;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The captions that name the list's lines to the verb routines (a picture
  // kind's, kFolderVerbsCaption), in the list's order; the list shows them
  // in the user's language.
  std::vector<std::u16string> lines_;
  void ShowLanguageChoices();
  void Reword();
};

extern TFormMain* FormMain;
