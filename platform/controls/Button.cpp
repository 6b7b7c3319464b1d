#include "platform/controls/Button.h"

#include "platform/components/ComponentTree.h"

const TComponentClass TButton::Class{"TButton", &TControl::Class, CreateComponentOf<TButton>};

TButton::TButton(TComponent* owner) : TControl(owner) { tabStop_ = true; }

// Here rather than in ~TControl, where this is no longer a button.
TButton::~TButton() {
  if (Parent() != nullptr) AnnounceDialogRoles(Parent(), false);
}

void TButton::ReadProperty(ComponentReader& reader, const std::string& name,
                           const ComponentValue& value) {
  if (name == "Default") {
    SetDefault(value.AsBoolean());
  } else if (name == "Cancel") {
    SetCancel(value.AsBoolean());
  } else {
    TControl::ReadProperty(reader, name, value);
  }
}

void TButton::SetDefault(bool value) {
  if (value == default_) return;
  default_ = value;
  if (Parent() != nullptr) Parent()->SetDialogButton(TDialogRole::Default, this, value);
}

void TButton::SetCancel(bool value) {
  if (value == cancel_) return;
  cancel_ = value;
  if (Parent() != nullptr) Parent()->SetDialogButton(TDialogRole::Cancel, this, value);
}

void TButton::AnnounceDialogRoles(TWinControl* parent, bool on) {
  if (default_) parent->SetDialogButton(TDialogRole::Default, this, on);
  if (cancel_) parent->SetDialogButton(TDialogRole::Cancel, this, on);
}

void TButton::FillCreateParams(CreateParams& params) {
  params.className = L"BUTTON";
  params.style = default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

bool TButton::HandleCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  Click();
  return true;
}
