#pragma once
// The password window: shown when Explorer starts the program on a picture.
// It takes the password twice and encrypts or decrypts the picture in place.
#include "formstore/FormConstruction.h"
#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Panel.h"
#include "platform/controls/SkinData.h"

class TFormPass : private ConstructionLock, public TForm {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TFormPass(TComponent* owner);

  TLabeledEdit* lbePass = nullptr;
  TLabeledEdit* lbePass2 = nullptr;
  TCheckBox* cbPass = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TPanel* Panel1 = nullptr;
  TLabel* Label7 = nullptr;
  TSkinData* SkinData1 = nullptr;

  void Button1Click(TComponent* sender);
  void Button2Click(TComponent* sender);
  void cbPassClick(TComponent* sender);
  void FormCreate(TComponent* sender);
  void Label7Click(TComponent* sender);

  TNotifyEvent FindMethod(std::string_view name) override;
  bool BindField(std::string_view name, TComponent* component) override;
};

extern TFormPass* FormPass;
