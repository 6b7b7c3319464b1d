#pragma once
// A container with a bevel and a one-line caption; a long caption that is a
// path is shortened in the middle, and the hint shows in a tooltip.
#include "platform/controls/Control.h"
#include "platform/components/EnumProperty.h"

class TPanel : public TWinControl {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TPanel(TComponent* owner);
  void SetHint(const std::u16string& hint) override;
  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;

 protected:
  void FillCreateParams(CreateParams& params) override;
  void AfterCreateHandle() override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc);
  void UpdateTooltip();
  enum class Bevel { None, Lowered, Raised } bevelOuter_ = Bevel::Raised;
  TAlignment alignment_ = TAlignment::Center;
  bool showHint_ = false;
  HWND tooltip_ = nullptr;
};
