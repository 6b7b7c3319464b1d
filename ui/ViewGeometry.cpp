#include "ui/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kLeastScale = 1.0 / 64;
constexpr double kMostScale = 32;
}  // namespace

void ViewGeometry::SetPicture(uint32_t width, uint32_t height) {
  pictureWidth_ = width;
  pictureHeight_ = height;
  Fit();
}

void ViewGeometry::SetClient(int width, int height) {
  clientWidth_ = std::max(width, 1);
  clientHeight_ = std::max(height, 1);
  Clamp();
}

void ViewGeometry::Fit() {
  fit_ = true;
  centreX_ = pictureWidth_ / 2.0;
  centreY_ = pictureHeight_ / 2.0;
}

void ViewGeometry::ActualSize() {
  const double x = clientWidth_ / 2.0, y = clientHeight_ / 2.0;
  ZoomBy(1 / Scale(), x, y);
}

double ViewGeometry::FitScale() const {
  if (pictureWidth_ == 0 || pictureHeight_ == 0) return 1;
  return std::min({1.0, clientWidth_ / static_cast<double>(pictureWidth_),
                   clientHeight_ / static_cast<double>(pictureHeight_)});
}

double ViewGeometry::Scale() const { return fit_ ? FitScale() : scale_; }

void ViewGeometry::ZoomBy(double factor, double x, double y) {
  const PicturePlacement before = Place();
  const double scale = Scale();
  const double pointX = (x - before.left) / scale, pointY = (y - before.top) / scale;
  scale_ = std::clamp(scale * factor, std::min(kLeastScale, FitScale()), kMostScale);
  fit_ = false;
  centreX_ = (clientWidth_ / 2.0 - x) / scale_ + pointX;
  centreY_ = (clientHeight_ / 2.0 - y) / scale_ + pointY;
  Clamp();
}

void ViewGeometry::PanBy(double dx, double dy) {
  if (fit_) return;
  centreX_ -= dx / scale_;
  centreY_ -= dy / scale_;
  Clamp();
}

void ViewGeometry::Clamp() {
  if (fit_) return;
  // Per side: centred when it fits, otherwise no gap at either edge.
  auto clampSide = [](double& centre, uint32_t picture, int client, double scale) {
    const double shown = picture * scale;
    if (shown <= client) {
      centre = picture / 2.0;
      return;
    }
    const double half = client / 2.0 / scale;
    centre = std::clamp(centre, half, picture - half);
  };
  clampSide(centreX_, pictureWidth_, clientWidth_, scale_);
  clampSide(centreY_, pictureHeight_, clientHeight_, scale_);
}

VisiblePart ViewGeometry::Visible() const {
  const PicturePlacement place = Place();
  const double scale = Scale();
  VisiblePart part;
  if (scale <= 0) return part;
  part.sourceLeft = static_cast<int>(std::floor(std::max(0.0, -place.left / scale)));
  part.sourceTop = static_cast<int>(std::floor(std::max(0.0, -place.top / scale)));
  part.sourceRight = static_cast<int>(std::ceil(std::min<double>(pictureWidth_, (clientWidth_ - place.left) / scale)));
  part.sourceBottom =
      static_cast<int>(std::ceil(std::min<double>(pictureHeight_, (clientHeight_ - place.top) / scale)));
  part.destLeft = static_cast<int>(std::lround(place.left + part.sourceLeft * scale));
  part.destTop = static_cast<int>(std::lround(place.top + part.sourceTop * scale));
  part.destRight = static_cast<int>(std::lround(place.left + part.sourceRight * scale));
  part.destBottom = static_cast<int>(std::lround(place.top + part.sourceBottom * scale));
  return part;
}

PicturePlacement ViewGeometry::Place() const {
  const double scale = Scale();
  PicturePlacement place;
  place.width = pictureWidth_ * scale;
  place.height = pictureHeight_ * scale;
  place.left = clientWidth_ / 2.0 - centreX_ * scale;
  place.top = clientHeight_ / 2.0 - centreY_ * scale;
  return place;
}
