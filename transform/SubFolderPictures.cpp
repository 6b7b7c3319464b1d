#include "transform/SubFolderPictures.h"

#include "transform/FolderPictures.h"

size_t PicturesInSubFolders(const std::u16string& folder) { return ExpandFolders({folder}, true).files.size(); }
