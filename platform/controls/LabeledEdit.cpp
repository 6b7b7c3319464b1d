#include "platform/controls/LabeledEdit.h"

#include "platform/components/ComponentReader.h"
#include "platform/components/ComponentTree.h"

const TComponentClass TLabeledEdit::Class{"TLabeledEdit", &TControl::Class,
                                          CreateComponentOf<TLabeledEdit>};

namespace {
constexpr int kLabelHeight = 17;  // one line of the 9-point face at 96 DPI
}

TLabeledEdit::TLabeledEdit(TComponent* owner) : TControl(owner), label_(new TLabel(this)) {
  tabStop_ = true;
}

std::u16string TLabeledEdit::Text() const {
  if (!HandleAllocated()) return Caption();
  const int length = GetWindowTextLengthW(Handle());
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(Handle(), WideBuffer(text), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

void TLabeledEdit::SetText(const std::u16string& text) { SetCaption(text); }

void TLabeledEdit::SetPasswordChar(char16_t passwordChar) {
  passwordChar_ = passwordChar;
  if (HandleAllocated()) {
    SendMessageW(Handle(), EM_SETPASSWORDCHAR, passwordChar, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
  }
}

void TLabeledEdit::ReadProperty(ComponentReader& reader, const std::string& name,
                                const ComponentValue& value) {
  if (name == "PasswordChar") {
    const std::u16string text = value.AsText();
    passwordChar_ = text.empty() ? u'\0' : text[0];
  } else if (name == "MaxLength") {
    maxLength_ = static_cast<int>(value.AsInteger());
  } else if (name == "LabelSpacing") {
    labelSpacing_ = static_cast<int>(value.AsInteger());
  } else if (name == "OnChange") {
    OnChange = reader.Method(value);
  } else if (name.rfind("EditLabel.", 0) == 0) {
    label_->ReadProperty(reader, name.substr(10), value);
  } else {
    TControl::ReadProperty(reader, name, value);
  }
}

void TLabeledEdit::SetParentComponent(TComponent* parent) {
  TControl::SetParentComponent(parent);
  label_->SetParent(Parent());
}

void TLabeledEdit::PlaceLabel() {
  const int width = label_->Width() > 0 ? label_->Width() : Width();
  label_->SetBounds(Left(), Top() - kLabelHeight - labelSpacing_, width, kLabelHeight);
}

void TLabeledEdit::CreateHandle() {
  PlaceLabel();
  TControl::CreateHandle();
}

void TLabeledEdit::UpdateForDpi() {
  TControl::UpdateForDpi();
  PlaceLabel();
}

void TLabeledEdit::FillCreateParams(CreateParams& params) {
  params.className = L"EDIT";
  params.style = ES_AUTOHSCROLL | (passwordChar_ != 0 ? ES_PASSWORD : 0);
  params.exStyle = WS_EX_CLIENTEDGE;
}

void TLabeledEdit::AfterCreateHandle() {
  SendMessageW(Handle(), EM_SETPASSWORDCHAR, passwordChar_, 0);
  if (maxLength_ > 0) SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

bool TLabeledEdit::HandleCommand(WORD code) {
  if (code != EN_CHANGE) return false;
  if (OnChange) OnChange(this);
  return true;
}
