#pragma once
// A check box; a click toggles it and then fires OnClick.
#include "platform/controls/Control.h"

class TCheckBox : public TControl {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TCheckBox(TComponent* owner);
  bool Checked() const;
  void SetChecked(bool checked);
  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;
  bool HandleCommand(WORD code) override;

 protected:
  void FillCreateParams(CreateParams& params) override;
  void AfterCreateHandle() override;

 private:
  bool checked_ = false;
};
