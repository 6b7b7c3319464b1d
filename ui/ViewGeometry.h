#pragma once
// Where a picture lies in the viewer's window: fitted (never enlarged beyond
// its own size), or at a chosen scale with the part shown moved by dragging.
// In device pixels; the window's DPI does not change what 100 % means.
#include <cstdint>

struct PicturePlacement {
  double left = 0, top = 0;     // the picture's top left corner in the window
  double width = 0, height = 0; // its size on the screen
};

class ViewGeometry {
 public:
  // A new picture is fitted.
  void SetPicture(uint32_t width, uint32_t height);
  void SetClient(int width, int height);

  void Fit();
  void ActualSize();
  // Multiplies the scale, keeping the picture's point under (x, y) there.
  void ZoomBy(double factor, double x, double y);
  // The picture follows the mouse.
  void PanBy(double dx, double dy);

  bool Fitting() const { return fit_; }
  double Scale() const;
  PicturePlacement Place() const;

 private:
  double FitScale() const;
  // Keeps a larger picture covering the window, a smaller one centred.
  void Clamp();

  uint32_t pictureWidth_ = 0, pictureHeight_ = 0;
  int clientWidth_ = 0, clientHeight_ = 0;
  bool fit_ = true;
  double scale_ = 1;
  // The picture's point (in its pixels) at the window's centre.
  double centreX_ = 0, centreY_ = 0;
};
