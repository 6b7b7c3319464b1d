#pragma once
// The pictures the password window works on, as full paths, and the mode
// they share. Until start-up sets it, it is the command line's one picture
// and its mode, read from the mode digit at start-up.
// While the window waits for the password, more pictures of the same
// selection may join it through a feed.
#include <memory>
#include <string>
#include <vector>

struct PictureSelection {
  std::vector<std::u16string> files;
  bool encrypt = false;
};

class SelectionFeed {
 public:
  virtual ~SelectionFeed() = default;
  // The pictures handed over since the last call.
  virtual std::vector<std::u16string> TakeArrivals() = 0;
  // Takes no more and returns the last arrivals; pictures handed over later
  // make a selection of their own. Called on the thread that made the feed.
  virtual std::vector<std::u16string> Close() = 0;
};

void SetPictureSelection(PictureSelection selection, std::unique_ptr<SelectionFeed> feed);
const PictureSelection& CurrentPictureSelection();
// Adds what arrived, or with `last` everything still to come, to the
// selection; true when it grew.
bool TakeSelectionArrivals(bool last);
