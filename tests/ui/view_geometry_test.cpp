#include <gtest/gtest.h>

#include "ui/ViewGeometry.h"

namespace {
void ExpectPlaced(const ViewGeometry& view, double left, double top, double width, double height) {
  const PicturePlacement place = view.Place();
  EXPECT_DOUBLE_EQ(place.left, left);
  EXPECT_DOUBLE_EQ(place.top, top);
  EXPECT_DOUBLE_EQ(place.width, width);
  EXPECT_DOUBLE_EQ(place.height, height);
}

TEST(ViewGeometry, FitsWithoutEverEnlarging) {
  ViewGeometry view;
  view.SetClient(800, 600);
  view.SetPicture(400, 300);  // smaller: its own size, centred
  ExpectPlaced(view, 200, 150, 400, 300);
  view.SetPicture(1600, 600);  // wider: as wide as the window
  ExpectPlaced(view, 0, 150, 800, 300);
  view.SetClient(3200, 1200);  // the window grows past it: 100 % again
  ExpectPlaced(view, 800, 300, 1600, 600);
  EXPECT_TRUE(view.Fitting());
}

TEST(ViewGeometry, ZoomKeepsThePointUnderTheMouse) {
  ViewGeometry view;
  view.SetClient(800, 600);
  view.SetPicture(1600, 1200);
  view.ActualSize();
  ExpectPlaced(view, -400, -300, 1600, 1200);
  // The picture's point at (100, 100) is (500, 400); after doubling it stays.
  view.ZoomBy(2, 100, 100);
  const PicturePlacement place = view.Place();
  EXPECT_DOUBLE_EQ((100 - place.left) / view.Scale(), 500);
  EXPECT_DOUBLE_EQ((100 - place.top) / view.Scale(), 400);
  EXPECT_DOUBLE_EQ(view.Scale(), 2);
  view.Fit();
  ExpectPlaced(view, 0, 0, 800, 600);
}

TEST(ViewGeometry, DraggingStopsAtTheEdgesAndCentresWhatFits) {
  ViewGeometry view;
  view.SetClient(800, 600);
  view.SetPicture(1600, 300);
  view.ActualSize();
  view.PanBy(10000, 10000);  // no gap at the left; the height fits: centred
  ExpectPlaced(view, 0, 150, 1600, 300);
  view.PanBy(-10000, -10000);
  ExpectPlaced(view, -800, 150, 1600, 300);
  // Fitted, nothing moves.
  view.Fit();
  view.PanBy(50, 50);
  ExpectPlaced(view, 0, 225, 800, 150);
}
}  // namespace

namespace {
// Only the part in the window is scaled: whole source pixels, landing where
// those pixels do.
TEST(ViewGeometry, VisiblePartIsWholePixelsOfWhatIsInTheWindow) {
  struct Case {
    const char* label;
    uint32_t pictureWidth, pictureHeight;
    int clientWidth, clientHeight;
    double zoom;  // after fitting, at the window's centre; 0 for 100 %
    VisiblePart part;
  } cases[] = {
      {"fitted, whole", 1600, 1200, 800, 600, 1, {0, 0, 1600, 1200, 0, 0, 800, 600}},
      {"smaller, centred", 400, 300, 800, 600, 1, {0, 0, 400, 300, 200, 150, 600, 450}},
      {"100 %, the middle", 2000, 1600, 800, 600, 0, {600, 500, 1400, 1100, 0, 0, 800, 600}},
      // 1.5 px a pixel: 533.3 to 1066.7 across, widened to whole pixels
      // whose halves run past the window's edges.
      {"zoomed, cut pixels", 1600, 1200, 800, 600, 3, {533, 400, 1067, 800, -1, 0, 801, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ViewGeometry view;
    view.SetClient(c.clientWidth, c.clientHeight);
    view.SetPicture(c.pictureWidth, c.pictureHeight);
    if (c.zoom == 0) {
      view.ActualSize();
    } else if (c.zoom != 1) {
      view.ZoomBy(c.zoom, c.clientWidth / 2.0, c.clientHeight / 2.0);
    }
    const VisiblePart part = view.Visible();
    EXPECT_EQ(part.sourceLeft, c.part.sourceLeft);
    EXPECT_EQ(part.sourceTop, c.part.sourceTop);
    EXPECT_EQ(part.sourceRight, c.part.sourceRight);
    EXPECT_EQ(part.sourceBottom, c.part.sourceBottom);
    EXPECT_EQ(part.destLeft, c.part.destLeft);
    EXPECT_EQ(part.destTop, c.part.destTop);
    EXPECT_EQ(part.destRight, c.part.destRight);
    EXPECT_EQ(part.destBottom, c.part.destBottom);
  }
}
}  // namespace
