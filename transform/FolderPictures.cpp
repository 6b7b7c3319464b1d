#include "transform/FolderPictures.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/runtime/ExplorerOrder.h"
#include "transform/PictureKinds.h"

FolderPictureList FolderPicturesAround(const std::u16string& picture) {
  const std::filesystem::path given(picture);
  const std::u16string name = given.filename().u16string();
  std::vector<std::u16string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(given.parent_path(), error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code typeError;
    if (!entry->is_regular_file(typeError)) continue;
    const std::u16string found = entry->path().filename().u16string();
    if (found != name && FindPictureKindByTypeKey(TypeKeyOf(found)) != nullptr) names.push_back(found);
  }
  names.push_back(name);
  std::sort(names.begin(), names.end(), ExplorerOrderLess);
  FolderPictureList list;
  for (const std::u16string& each : names) {
    if (each == name) list.current = list.paths.size();
    list.paths.push_back((given.parent_path() / each).u16string());
  }
  return list;
}
