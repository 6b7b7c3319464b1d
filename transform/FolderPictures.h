#pragma once
// The pictures a viewer walks: those of the program's kinds in one folder.
#include <cstddef>
#include <string>
#include <vector>

struct FolderPictureList {
  // Full paths, in Explorer's order of their names.
  std::vector<std::u16string> paths;
  // Where the picture asked about stands among them.
  size_t current = 0;
};

// The files of the picture kinds (transform/PictureKinds.h) beside the
// picture, the picture itself always among them even when the folder cannot
// be listed.
FolderPictureList FolderPicturesAround(const std::u16string& picture);
