#pragma once
// A multi-line text the user can read, scroll, select and copy from; the
// program sets it line by line.
#include <vector>

#include "platform/controls/Control.h"

class TMemo : public TControl {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TMemo(TComponent* owner);

  void SetLines(const std::vector<std::u16string>& lines);
  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;

 protected:
  void FillCreateParams(CreateParams& params) override;

 private:
  bool readOnly_ = false;
  bool verticalScrollBar_ = false;
};
