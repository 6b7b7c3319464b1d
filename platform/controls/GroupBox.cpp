#include "platform/controls/GroupBox.h"

const TComponentClass TGroupBox::Class{"TGroupBox", &TWinControl::Class,
                                       CreateComponentOf<TGroupBox>};

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {}

void TGroupBox::FillCreateParams(CreateParams& params) {
  params.className = L"BUTTON";
  params.style = BS_GROUPBOX | WS_CLIPCHILDREN;
  params.exStyle = WS_EX_CONTROLPARENT;
}
