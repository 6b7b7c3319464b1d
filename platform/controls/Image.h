#pragma once
// A picture from the description (a BMP file's bytes in Picture.Data),
// drawn scaled to the control.
#include <string>

#include "platform/controls/Control.h"

class TImage : public TControl {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TImage(TComponent* owner);
  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;

 protected:
  void FillCreateParams(CreateParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::string bitmap_;  // the whole BMP file
};
