#pragma once
// The About window: the product's name and version, a picture, and links to
// the users' guide and the licence beside the program. Built
// at start-up in both modes; only the main window shows it, modally.
#include "ui/FormConstruction.h"
#include "platform/controls/Button.h"
#include "platform/controls/Form.h"
#include "platform/controls/GroupBox.h"
#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "platform/controls/Panel.h"

class TFormAbout : private ConstructionLock, public TForm {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TFormAbout(TComponent* owner);

  TGroupBox* GroupBox1 = nullptr;
  TButton* Button1 = nullptr;
  TPanel* Panel1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label4 = nullptr;
  TLabel* Label5 = nullptr;
  TLabel* Label6 = nullptr;
  TLabel* Label7 = nullptr;
  TImage* Image1 = nullptr;

  void FormCreate(TComponent* sender);
  void Button1Click(TComponent* sender);
  void Label2Click(TComponent* sender);
  void Label6Click(TComponent* sender);
  void Label7Click(TComponent* sender);

  TNotifyEvent FindMethod(std::string_view name) override;
  bool BindField(std::string_view name, TComponent* component) override;

  // Puts the window in the language the user just chose.
  void Reword();

 private:
  void ShowNameAndVersion();
};

extern TFormAbout* FormAbout;
