#pragma once
// A framed, captioned container.
#include "platform/controls/Control.h"

class TGroupBox : public TWinControl {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TGroupBox(TComponent* owner);

 protected:
  void FillCreateParams(CreateParams& params) override;
};
