#include "ui/PictureSelection.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/ExplorerOrder.h"

GrowingSelection::GrowingSelection(PictureSelection selection, std::unique_ptr<SelectionFeed> feed)
    : selection_(std::move(selection)), feed_(std::move(feed)) {}

GrowingSelection::~GrowingSelection() = default;
GrowingSelection::GrowingSelection(GrowingSelection&&) noexcept = default;
GrowingSelection& GrowingSelection::operator=(GrowingSelection&&) noexcept = default;

bool GrowingSelection::TakeArrivals(bool last) {
  if (feed_ == nullptr) return false;
  const std::vector<std::u16string> arrivals = last ? feed_->Close() : feed_->TakeArrivals();
  if (last) feed_.reset();
  if (arrivals.empty()) return false;
  std::vector<std::u16string>& files = selection_.files;
  files.insert(files.end(), arrivals.begin(), arrivals.end());
  // The instances arrive in no particular order: the list follows the order
  // Explorer shows names in ("2" before "10").
  std::stable_sort(files.begin(), files.end(), ExplorerOrderLess);
  return true;
}
