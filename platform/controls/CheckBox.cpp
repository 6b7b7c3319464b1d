#include "platform/controls/CheckBox.h"

#include "platform/components/ComponentTree.h"

const TComponentClass TCheckBox::Class{"TCheckBox", &TControl::Class,
                                       CreateComponentOf<TCheckBox>};

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner) { tabStop_ = true; }

bool TCheckBox::Checked() const {
  if (HandleAllocated()) return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
  return checked_;
}

void TCheckBox::SetChecked(bool checked) {
  if (checked == Checked()) return;
  checked_ = checked;
  if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  Click();
}

void TCheckBox::ReadProperty(ComponentReader& reader, const std::string& name,
                             const ComponentValue& value) {
  if (name == "Checked") {
    checked_ = value.AsBoolean();
  } else {
    TControl::ReadProperty(reader, name, value);
  }
}

void TCheckBox::FillCreateParams(CreateParams& params) {
  params.className = L"BUTTON";
  params.style = BS_AUTOCHECKBOX;
}

void TCheckBox::AfterCreateHandle() {
  SendMessageW(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TCheckBox::HandleCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  checked_ = SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
  Click();
  return true;
}
