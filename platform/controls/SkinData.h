#pragma once
// The skin of a form: created from the form's description, it colours the
// form and its links once everything was read. The form's own code never
// refers to it.
#include "platform/components/Component.h"
#include "platform/controls/Graphics.h"

class TSkinData : public TComponent {
 public:
  VORNIK_COMPONENT_CLASS()
  using TComponent::TComponent;
  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;
  void Loaded() override;

 private:
  bool active_ = true;
  TColor faceColor_ = clNone;
  TColor linkColor_ = clNone;
};
