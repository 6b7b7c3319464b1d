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
