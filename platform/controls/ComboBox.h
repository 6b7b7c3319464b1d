#pragma once
// A drop-down list to pick one item from; picking fires OnChange. The
// items are set by the program, not read from the description.
#include <string>
#include <vector>

#include "platform/controls/Control.h"

class TComboBox : public TControl {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TComboBox(TComponent* owner);

  // Replaces the items; the chosen one is kept by its place, -1 for none.
  void SetItems(const std::vector<std::u16string>& items);
  int ItemIndex() const;
  // Chooses an item without firing OnChange.
  void SetItemIndex(int index);
  // After the user picked another item.
  TNotifyEvent OnChange;

  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;
  bool HandleCommand(WORD code) override;

 protected:
  // The description's Height is the control's with its list dropped down,
  // as Windows takes a combo box's height; it shows one line closed.
  void FillCreateParams(CreateParams& params) override;
  void AfterCreateHandle() override;

 private:
  void FillWindow();

  std::vector<std::u16string> items_;
  int itemIndex_ = -1;
};
