#pragma once
// The pictures the password window works on, as full paths, and the mode
// they share. While the window waits for the password, more pictures of the
// same selection may join it through a feed.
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

// The selection a window is handed at start-up, with the feed that lets it
// grow until the work begins.
class GrowingSelection {
 public:
  explicit GrowingSelection(PictureSelection selection, std::unique_ptr<SelectionFeed> feed = nullptr);
  ~GrowingSelection();
  GrowingSelection(GrowingSelection&&) noexcept;
  GrowingSelection& operator=(GrowingSelection&&) noexcept;

  const PictureSelection& Current() const { return selection_; }
  // Adds what arrived, or with `last` everything still to come, to the
  // selection; true when it grew.
  bool TakeArrivals(bool last);

 private:
  PictureSelection selection_;
  std::unique_ptr<SelectionFeed> feed_;
};
