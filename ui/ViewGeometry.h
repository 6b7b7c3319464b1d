#pragma once
// Where a picture lies in the viewer's window: fitted (never enlarged beyond
// its own size), or at a chosen scale with the part shown moved by dragging.
// In device pixels; the window's DPI does not change what 100 % means.
#include <cstdint>

struct PicturePlacement {
  double left = 0, top = 0;     // the picture's top left corner in the window
  double width = 0, height = 0; // its size on the screen
};

// The part of the picture in the window: the source rectangle in whole
// pixels of the picture (right and bottom excluded), and where it lands.
struct VisiblePart {
  int sourceLeft = 0, sourceTop = 0, sourceRight = 0, sourceBottom = 0;
  int destLeft = 0, destTop = 0, destRight = 0, destBottom = 0;
  bool Empty() const { return sourceRight <= sourceLeft || sourceBottom <= sourceTop; }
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
  // Only this part is scaled onto the screen; its edges are widened to
  // whole pixels, and land where those pixels do.
  VisiblePart Visible() const;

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
