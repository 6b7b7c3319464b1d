#include "transform/FolderPictures.h"

#include <algorithm>
#include <filesystem>

#include "platform/runtime/ExplorerOrder.h"
#include "transform/PictureKinds.h"

namespace {
std::u16string NameOf(const std::u16string& path) { return std::filesystem::path(path).filename().u16string(); }
}  // namespace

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

FolderPictureList FolderPicturesAround(const std::u16string& picture) {
  const std::u16string name = NameOf(picture);
  FolderPictureList list;
  list.paths = ListFolderPictures(std::filesystem::path(picture).parent_path().u16string(), false).files;
  const auto byName = [](const std::u16string& a, const std::u16string& b) {
    return ExplorerOrderLess(NameOf(a), NameOf(b));
  };
  auto at = std::find_if(list.paths.begin(), list.paths.end(),
                         [&](const std::u16string& path) { return NameOf(path) == name; });
  if (at == list.paths.end()) at = list.paths.insert(std::lower_bound(list.paths.begin(), list.paths.end(), picture, byName), picture);
  *at = picture;
  list.current = static_cast<size_t>(at - list.paths.begin());
  return list;
}
