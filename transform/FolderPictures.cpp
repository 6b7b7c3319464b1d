#include "transform/FolderPictures.h"

#include "transform/PictureKinds.h"

bool IsPictureFileName(const std::u16string& name) { return !IsUnsupportedType(TypeKeyOf(name)); }

FolderListing ListFolderPictures(const std::u16string& folder, bool recursive) {
  return ListFolderFiles(folder, recursive, IsPictureFileName);
}

ExpandedSelection ExpandFolders(const std::vector<std::u16string>& paths, bool recursive) {
  ExpandedSelection expanded;
  for (const std::u16string& path : paths) {
    if (!IsFolder(path)) {
      expanded.files.push_back(path);
      continue;
    }
    FolderListing pictures = ListFolderPictures(path, recursive);
    if (pictures.files.empty() && pictures.unreadable.empty()) expanded.withoutPictures.push_back(path);
    expanded.fromFolders.insert(pictures.files.begin(), pictures.files.end());
    expanded.files.insert(expanded.files.end(), pictures.files.begin(), pictures.files.end());
    expanded.unreadable.insert(expanded.unreadable.end(), pictures.unreadable.begin(), pictures.unreadable.end());
  }
  return expanded;
}
