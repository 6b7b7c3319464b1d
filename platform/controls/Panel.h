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
  // A caption of a fixed start and a path (the verb's and the picture's): the
  // caption is the whole text, and where it does not fit, the path loses
  // its middle (platform/runtime/PathShortening.h), never the start or the
  // file name with its extension.
  void SetPathCaption(const std::u16string& start, const std::u16string& path);
  // The text as the panel paints it at its present width.
  std::u16string ShownText();
  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;

 protected:
  void FillCreateParams(CreateParams& params) override;
  void AfterCreateHandle() override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc);
  std::u16string FittedText(HDC dc, int width) const;
  bool ShowsPath() const { return !path_.empty() && Caption() == pathStart_ + path_; }
  void UpdateTooltip();
  enum class Bevel { None, Lowered, Raised } bevelOuter_ = Bevel::Raised;
  TAlignment alignment_ = TAlignment::Center;
  bool showHint_ = false;
  HWND tooltip_ = nullptr;
  std::u16string pathStart_;
  std::u16string path_;
};
