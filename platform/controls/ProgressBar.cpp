#include "platform/controls/ProgressBar.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/components/ComponentTree.h"

const TComponentClass TProgressBar::Class{"TProgressBar", &TControl::Class,
                                          CreateComponentOf<TProgressBar>};

TProgressBar::TProgressBar(TComponent* owner) : TControl(owner) {}

void TProgressBar::SetPosition(int position) {
  position_ = std::clamp(position, 0, max_);
  if (HandleAllocated()) SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::ReadProperty(ComponentReader& reader, const std::string& name,
                                const ComponentValue& value) {
  if (name == "Max") {
    max_ = std::max(1, static_cast<int>(value.AsInteger()));
  } else if (name == "Position") {
    position_ = static_cast<int>(value.AsInteger());
  } else {
    TControl::ReadProperty(reader, name, value);
  }
}

void TProgressBar::FillCreateParams(CreateParams& params) {
  params.className = PROGRESS_CLASSW;
  params.style = PBS_SMOOTH;
}

void TProgressBar::AfterCreateHandle() {
  SendMessageW(Handle(), PBM_SETRANGE32, 0, max_);
  SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}
