#include "ui/PictureSelection.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/CommandLine.h"
#include "platform/runtime/ExplorerOrder.h"
#include "platform/runtime/FullPath.h"
#include "transform/PictureTransform.h"

namespace {
struct Stored {
  PictureSelection selection{{FullPath(ParamStr(1))}, IsEncryptMode(ParamStr(2))};
  std::unique_ptr<SelectionFeed> feed;
};

Stored& State() {
  static Stored state;
  return state;
}
}  // namespace

void SetPictureSelection(PictureSelection selection, std::unique_ptr<SelectionFeed> feed) {
  State().selection = std::move(selection);
  State().feed = std::move(feed);
}

const PictureSelection& CurrentPictureSelection() { return State().selection; }

bool TakeSelectionArrivals(bool last) {
  Stored& state = State();
  if (state.feed == nullptr) return false;
  const std::vector<std::u16string> arrivals = last ? state.feed->Close() : state.feed->TakeArrivals();
  if (last) state.feed.reset();
  std::vector<std::u16string>& files = state.selection.files;
  if (arrivals.empty()) return false;
  files.insert(files.end(), arrivals.begin(), arrivals.end());
  // The instances arrive in no particular order: the list follows the order
  // Explorer shows names in ("2" before "10").
  std::stable_sort(files.begin(), files.end(), ExplorerOrderLess);
  return true;
}
