#pragma once
// A single-line entry with its own label above it; the entry can mask what
// is typed with a password character.
#include "platform/controls/Label.h"

class TLabeledEdit : public TControl {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TLabeledEdit(TComponent* owner);

  std::u16string Text() const;
  void SetText(const std::u16string& text);
  char16_t PasswordChar() const { return passwordChar_; }
  // 0 shows the text in clear.
  void SetPasswordChar(char16_t passwordChar);
  TLabel* EditLabel() const { return label_; }
  // After each change of the text, typed or set.
  TNotifyEvent OnChange;

  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;
  void SetParentComponent(TComponent* parent) override;
  void CreateHandle() override;
  void UpdateForDpi() override;

 protected:
  bool HandleCommand(WORD code) override;
  void FillCreateParams(CreateParams& params) override;
  void AfterCreateHandle() override;

 private:
  void PlaceLabel();
  TLabel* label_;
  char16_t passwordChar_ = 0;
  int maxLength_ = 0;
  int labelSpacing_ = 3;
};
