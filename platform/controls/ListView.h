#pragma once
// A list of items, each with a tick box when Checkboxes is set.
#include <memory>
#include <vector>

#include "platform/controls/Control.h"

class TListView;

class TListItem {
 public:
  TListItem(TListView* owner, int index) : owner_(owner), index_(index) {}
  std::u16string Caption() const;
  void SetCaption(const std::u16string& caption);
  bool Checked() const;
  void SetChecked(bool checked);

 private:
  TListView* owner_;
  int index_;
};

class TListView : public TControl {
 public:
  VORNIK_COMPONENT_CLASS()
  explicit TListView(TComponent* owner);

  // Appends an item with an empty caption.
  TListItem* AddItem();
  int ItemCount() const { return static_cast<int>(items_.size()); }
  TListItem* Item(int index) { return items_[static_cast<size_t>(index)].get(); }
  // A column the description made; no column is added.
  void SetColumnCaption(int index, const std::u16string& caption);

  void ReadProperty(ComponentReader& reader, const std::string& name,
                    const ComponentValue& value) override;

 protected:
  void FillCreateParams(CreateParams& params) override;
  void AfterCreateHandle() override;

 private:
  friend class TListItem;
  struct ItemData {
    std::u16string caption;
    bool checked = false;
  };
  struct Column {
    std::u16string caption;
    int width = 100;
  };
  void InsertWindowItem(int index);

  std::vector<std::unique_ptr<TListItem>> items_;
  std::vector<ItemData> data_;
  std::vector<Column> columns_;
  bool checkboxes_ = false;
  bool showColumnHeaders_ = true;
};
