#pragma once
// A progress bar over a range from 0 to Max.
#include "platform/controls/Control.h"

class TProgressBar : public TControl {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TProgressBar(TComponent* owner);

  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetPosition(int position);
  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;

 protected:
  void FillCreateParams(CreateParams& params) override;
  void AfterCreateHandle() override;

 private:
  int max_ = 100;
  int position_ = 0;
};
