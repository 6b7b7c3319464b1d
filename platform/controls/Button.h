#pragma once
// A push button. The default button answers Enter, the cancel button Escape;
// a button with either role registers it with its form through its parent.
#include "platform/controls/Control.h"

class TButton : public TControl {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TButton(TComponent* owner);
  ~TButton() override;
  bool IsDefault() const { return default_; }
  bool IsCancel() const { return cancel_; }
  void SetDefault(bool value);
  void SetCancel(bool value);
  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;
  bool HandleCommand(WORD code) override;

 protected:
  void FillCreateParams(CreateParams& params) override;
  void AnnounceDialogRoles(TWinControl* parent, bool on) override;

 private:
  bool default_ = false;
  bool cancel_ = false;
};
