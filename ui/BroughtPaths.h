#pragma once
// Where pictures brought to the main window come from: a drop from Explorer
// (WM_DROPFILES, once the window accepts files) or the file dialog.
#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

// Lets the window take files dropped on it; they arrive as WM_DROPFILES.
void AcceptDroppedFiles(HWND window);

// The paths a drop carries, in its order; the drop is released.
std::vector<std::u16string> TakeDroppedPaths(HDROP drop);

// The common file dialog for several pictures at once, the picture types
// offered first. Empty when the user cancels; nullopt when the dialog failed
// (its reason already shown).
std::optional<std::vector<std::u16string>> ChoosePictureFiles(HWND owner);
