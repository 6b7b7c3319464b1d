#include "transform/FolderPictures.h"

#include "transform/PictureKinds.h"

bool IsPictureFileName(const std::u16string& name) { return !IsUnsupportedType(TypeKeyOf(name)); }

FolderListing ListFolderPictures(const std::u16string& folder, bool recursive) {
  return ListFolderFiles(folder, recursive, IsPictureFileName);
}
