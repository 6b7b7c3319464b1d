#include "platform/controls/SkinData.h"

#include <functional>

#include "platform/components/ComponentTree.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"

const TComponentClass TSkinData::Class{"TSkinData", &TComponent::Class,
                                       CreateComponentOf<TSkinData>};

void TSkinData::ReadProperty(ComponentReader& reader, const std::string& name,
                             const ComponentValue& value) {
  if (name == "Active") {
    active_ = value.AsBoolean();
  } else if (name == "FaceColor") {
    faceColor_ = ColorFromValue(value);
  } else if (name == "LinkColor") {
    linkColor_ = ColorFromValue(value);
  } else {
    TComponent::ReadProperty(reader, name, value);
  }
}

void TSkinData::Loaded() {
  TComponent::Loaded();
  auto* form = dynamic_cast<TForm*>(Owner());
  if (!active_ || form == nullptr) return;
  if (faceColor_ != clNone) form->SetColor(faceColor_);
  if (linkColor_ == clNone) return;
  std::function<void(const TWinControl*)> colourLinks = [&](const TWinControl* container) {
    for (TControl* control : container->Controls()) {
      if (auto* label = dynamic_cast<TLabel*>(control); label != nullptr && label->IsLink()) {
        label->SetFontColor(linkColor_);
      }
      if (auto* inner = dynamic_cast<TWinControl*>(control)) colourLinks(inner);
    }
  };
  colourLinks(form);
}
