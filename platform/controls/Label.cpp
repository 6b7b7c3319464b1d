#include "platform/controls/Label.h"

#include "platform/components/ComponentTree.h"

const TComponentClass TLabel::Class{"TLabel", &TControl::Class, CreateComponentOf<TLabel>};

TLabel::TLabel(TComponent* owner) : TControl(owner) {}

void TLabel::ReadProperty(ComponentReader& reader, const std::string& name,
                          const ComponentValue& value) {
  if (name == "Alignment") {
    alignment_ = AlignmentFromIdent(value);
  } else if (name == "WordWrap") {
    wordWrap_ = value.AsBoolean();
  } else {
    TControl::ReadProperty(reader, name, value);
  }
}

void TLabel::FillCreateParams(CreateParams& params) {
  params.className = L"STATIC";
  params.style = SS_NOTIFY | (alignment_ == TAlignment::Center         ? SS_CENTER
                              : alignment_ == TAlignment::RightJustify ? SS_RIGHT
                                                                       : SS_LEFT);
  if (!wordWrap_) params.style |= SS_ENDELLIPSIS | SS_NOPREFIX;
}

bool TLabel::HandleCommand(WORD code) {
  if (code != STN_CLICKED) return false;
  Click();
  return true;
}

bool TLabel::HandleControlColor(HDC dc, HBRUSH& brush) {
  SetTextColor(dc, ColorRef(Font().color));
  SetBkMode(dc, TRANSPARENT);
  brush = SolidBrush(Color());
  return true;
}
