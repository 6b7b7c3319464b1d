#pragma once
// View mode: `vornik.exe --view <picture>` asks for the password once and
// shows the picture in the viewer, decrypted in memory only. The switch comes
// before the path, so a mode digit after it keeps its meaning.
#include <string>

// Handed from start-up to the password window, which hands the picture and
// the password's key on to the viewer.
struct ViewRequest {
  std::u16string path;  // full
};
