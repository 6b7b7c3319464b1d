#pragma once
// The main window: shown when the program starts without arguments. It adds
// the encrypt and decrypt verbs to the context menu of the ticked picture
// types, or removes them.
#include "formstore/FormConstruction.h"
#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Form.h"
#include "platform/controls/GroupBox.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SkinData.h"
#include "transform/PictureTypes.h"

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

  void FormCreate(TComponent* sender);
  void Button1Click(TComponent* sender);
  void Button2Click(TComponent* sender);
  void Button3Click(TComponent* sender);
  void Button4Click(TComponent* sender);

  TNotifyEvent FindMethod(std::string_view name) override;
  bool BindField(std::string_view name, TComponent* component) override;
};

extern TFormMain* FormMain;

// Adds the two verbs for every ticked item of the list, as the items'
// captions name the types; stops at the first type it may not write. With
// currentUser the keys go below HKEY_CURRENT_USER\Software\Classes, which
// needs no administrator rights, otherwise below HKEY_CLASSES_ROOT.
void RegisterShellVerbs(TListView* list, bool currentUser);
// Removes them again for every ticked item, from the same place.
void UnregisterShellVerbs(TListView* list, bool currentUser);
