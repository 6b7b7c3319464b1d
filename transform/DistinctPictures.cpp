#include "transform/DistinctPictures.h"

#include <set>

#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/FileSystem.h"

namespace {
std::string PictureKey(const std::u16string& path) {
  const std::string identity = FileIdentityKey(path);
  if (!identity.empty()) return "file:" + identity;
  std::string key = "path:";
  for (const char16_t c : path) {
    key += static_cast<char>(c >> 8);
    key += static_cast<char>(c & 0xFF);
  }
  return key;
}
}  // namespace

ExpandedSelection ExpandSelection(const std::vector<std::u16string>& paths, bool recursive) {
  ExpandedSelection expanded = ExpandFolders(paths, recursive);
  std::set<std::string> named;
  for (const std::u16string& path : paths) {
    if (!IsFolder(path)) named.insert(PictureKey(path));
  }
  std::vector<std::u16string> unique;
  std::set<std::string> seen;
  for (const std::u16string& file : expanded.files) {
    const std::string key = PictureKey(file);
    if (!seen.insert(key).second) continue;
    unique.push_back(file);
    // Listed under the name its folder gives it, asked about as named.
    if (named.count(key) != 0) expanded.fromFolders.erase(file);
  }
  expanded.files = std::move(unique);
  return expanded;
}
