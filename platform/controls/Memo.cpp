#include "platform/controls/Memo.h"

#include "platform/components/ComponentTree.h"
#include "platform/components/EnumProperty.h"

const TComponentClass TMemo::Class{"TMemo", &TControl::Class, CreateComponentOf<TMemo>};

TMemo::TMemo(TComponent* owner) : TControl(owner) { tabStop_ = true; }

void TMemo::SetLines(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const std::u16string& line : lines) {
    if (!text.empty()) text += u"\r\n";
    text += line;
  }
  SetCaption(text);
}

void TMemo::ReadProperty(ComponentReader& reader, const std::string& name,
                         const ComponentValue& value) {
  if (name == "ReadOnly") {
    readOnly_ = value.AsBoolean();
  } else if (name == "ScrollBars") {
    verticalScrollBar_ = EnumFromIdent<bool>(value, {{"ssNone", false}, {"ssVertical", true}});
  } else {
    TControl::ReadProperty(reader, name, value);
  }
}

void TMemo::FillCreateParams(CreateParams& params) {
  params.className = L"EDIT";
  params.style = ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | (readOnly_ ? ES_READONLY : 0) |
                 (verticalScrollBar_ ? WS_VSCROLL : 0);
  params.exStyle = WS_EX_CLIENTEDGE;
}
