#include "platform/controls/ComboBox.h"

#include "platform/components/ComponentReader.h"

const TComponentClass TComboBox::Class{"TComboBox", &TControl::Class, CreateComponentOf<TComboBox>};

TComboBox::TComboBox(TComponent* owner) : TControl(owner) { tabStop_ = true; }

void TComboBox::SetItems(const std::vector<std::u16string>& items) {
  items_ = items;
  if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
  if (HandleAllocated()) FillWindow();
}

int TComboBox::ItemIndex() const {
  if (HandleAllocated()) return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
  return itemIndex_;
}

void TComboBox::SetItemIndex(int index) {
  itemIndex_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
  if (HandleAllocated()) SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}

void TComboBox::ReadProperty(ComponentReader& reader, const std::string& name, const ComponentValue& value) {
  if (name == "OnChange") {
    OnChange = reader.Method(value);
  } else {
    TControl::ReadProperty(reader, name, value);
  }
}

bool TComboBox::HandleCommand(WORD code) {
  if (code != CBN_SELCHANGE) return false;
  itemIndex_ = static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
  if (OnChange) OnChange(this);
  return true;
}

void TComboBox::FillCreateParams(CreateParams& params) {
  params.className = L"COMBOBOX";
  params.style = CBS_DROPDOWNLIST | WS_VSCROLL;
}

void TComboBox::AfterCreateHandle() { FillWindow(); }

void TComboBox::FillWindow() {
  SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
  for (const std::u16string& item : items_) {
    SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideText(item)));
  }
  SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}
