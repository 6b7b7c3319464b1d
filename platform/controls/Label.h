#pragma once
// A static text; it reports clicks, so it can serve as a link. A link is a
// tab stop, shows a focus rectangle, and opens with Enter or Space.
#include "platform/controls/Control.h"
#include "platform/components/EnumProperty.h"

class TLabel : public TControl {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TLabel(TComponent* owner);
  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;
  bool HandleCommand(WORD code) override;
  bool HandleControlColor(HDC dc, HBRUSH& brush) override;
  bool IsLink() const { return cursor_ == TCursor::HandPoint; }

 protected:
  void FillCreateParams(CreateParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  TAlignment alignment_ = TAlignment::LeftJustify;
  bool wordWrap_ = false;
};
