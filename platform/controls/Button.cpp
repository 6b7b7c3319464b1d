#include "platform/controls/Button.h"

#include "platform/components/ComponentTree.h"

const TComponentClass TButton::Class{"TButton", &TControl::Class, CreateComponentOf<TButton>};

TButton::TButton(TComponent* owner) : TControl(owner) { tabStop_ = true; }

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

void TButton::SetDefault(bool value) { default_ = value; }

void TButton::SetCancel(bool value) { cancel_ = value; }

void TButton::FillCreateParams(CreateParams& params) {
  params.className = L"BUTTON";
  params.style = default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

bool TButton::HandleCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  Click();
  return true;
}
