#pragma once
// The viewer's settings, DWORD values below HKEY_CURRENT_USER\Software\Vornik:
//   ViewerLockSeconds      seconds without input before the viewer locks
//                          (wipes what it shows and its key, and asks for the
//                          password again); 0 never locks; 300 when absent
//   ViewerHideFromCapture  0 lets screen capture see the viewer's window;
//                          it is kept out of captures when absent or not 0
#include <cstdint>

struct ViewerSettings {
  uint32_t lockSeconds = 300;
  bool hideFromCapture = true;
};

ViewerSettings ReadViewerSettings();
