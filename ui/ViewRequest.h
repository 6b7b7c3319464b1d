#pragma once
// View mode: `vornik.exe --view <picture>` asks for the password once and
// shows the picture in the viewer, decrypted in memory only. The switch comes
// before the path, so a mode digit after it keeps its meaning.
#include <memory>
#include <string>

#include "transform/ViewedPicture.h"
#include "ui/ViewerWindow.h"

// Handed from start-up to the password window and back.
struct ViewRequest {
  std::u16string path;  // full
  // Set once the password opened the picture; the viewer takes them.
  std::unique_ptr<ViewKey> key;
  PictureOnScreen first;
};
