#include "platform/controls/ListView.h"

#include <commctrl.h>

#include "platform/components/ComponentReader.h"
#include "platform/components/ComponentTree.h"
#include "platform/runtime/Exceptions.h"

const TComponentClass TListView::Class{"TListView", &TControl::Class,
                                       CreateComponentOf<TListView>};

TListView::TListView(TComponent* owner) : TControl(owner) { tabStop_ = true; }

std::u16string TListItem::Caption() const { return owner_->data_[static_cast<size_t>(index_)].caption; }

void TListItem::SetCaption(const std::u16string& caption) {
  owner_->data_[static_cast<size_t>(index_)].caption = caption;
  if (owner_->HandleAllocated()) {
    std::u16string text = caption;
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = WideBuffer(text);
    SendMessageW(owner_->Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(index_),
                 reinterpret_cast<LPARAM>(&item));
  }
}

bool TListItem::Checked() const {
  // The user ticks in the window, so the window is the truth once it exists.
  if (owner_->HandleAllocated()) {
    const auto state = SendMessageW(owner_->Handle(), LVM_GETITEMSTATE,
                                    static_cast<WPARAM>(index_), LVIS_STATEIMAGEMASK);
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
  }
  return owner_->data_[static_cast<size_t>(index_)].checked;
}

void TListItem::SetChecked(bool checked) {
  owner_->data_[static_cast<size_t>(index_)].checked = checked;
  if (owner_->HandleAllocated()) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageW(owner_->Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index_),
                 reinterpret_cast<LPARAM>(&item));
  }
}

TListItem* TListView::AddItem() {
  const int index = ItemCount();
  data_.push_back({});
  items_.push_back(std::make_unique<TListItem>(this, index));
  if (HandleAllocated()) InsertWindowItem(index);
  return items_.back().get();
}

void TListView::InsertWindowItem(int index) {
  std::u16string text = data_[static_cast<size_t>(index)].caption;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = WideBuffer(text);
  SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  if (checkboxes_) items_[static_cast<size_t>(index)]->SetChecked(data_[static_cast<size_t>(index)].checked);
}

void TListView::ReadProperty(ComponentReader& reader, const std::string& name,
                             const ComponentValue& value) {
  if (name == "Checkboxes") {
    checkboxes_ = value.AsBoolean();
  } else if (name == "ShowColumnHeaders") {
    showColumnHeaders_ = value.AsBoolean();
  } else if (name == "ViewStyle") {
    if (value.AsIdent() != "vsReport") throw EReadError(u"Only the report view is supported");
  } else if (name == "Columns") {
    columns_.clear();
    for (const CollectionItem& item : value.AsCollection()) {
      Column column;
      for (const ComponentProperty& property : item.properties) {
        if (property.name == "Caption") column.caption = property.value.AsText();
        else if (property.name == "Width") column.width = static_cast<int>(property.value.AsInteger());
        else reader.UnknownProperty("Columns." + property.name);
      }
      columns_.push_back(column);
    }
  } else {
    TControl::ReadProperty(reader, name, value);
  }
}

void TListView::FillCreateParams(CreateParams& params) {
  params.className = WC_LISTVIEWW;
  params.style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                 (showColumnHeaders_ ? 0 : LVS_NOCOLUMNHEADER);
  params.exStyle = WS_EX_CLIENTEDGE;
}

void TListView::SetColumnCaption(int index, const std::u16string& caption) {
  if (index < 0 || static_cast<size_t>(index) >= columns_.size()) return;
  columns_[static_cast<size_t>(index)].caption = caption;
  if (!HandleAllocated()) return;
  std::u16string text = caption;
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = WideBuffer(text);
  SendMessageW(Handle(), LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void TListView::AfterCreateHandle() {
  DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
  if (checkboxes_) extended |= LVS_EX_CHECKBOXES;
  SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  if (columns_.empty()) columns_.push_back({u"", Width() - 4});
  for (size_t i = 0; i < columns_.size(); ++i) {
    std::u16string caption = columns_[i].caption;
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = Scale(columns_[i].width);
    column.pszText = WideBuffer(caption);
    SendMessageW(Handle(), LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  for (int i = 0; i < ItemCount(); ++i) InsertWindowItem(i);
}
