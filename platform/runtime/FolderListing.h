#pragma once
// The files of a folder, for a batch over a folder: in Explorer's order,
// optionally with its sub-folders', never through a link.
#include <functional>
#include <string>
#include <vector>

// A folder that could not be read, with the system's reason.
struct UnreadableFolder {
  std::u16string path;
  std::u16string reason;
};

struct FolderListing {
  // Full paths: the folder's own files in Explorer's order, then each
  // sub-folder's (when asked for) in Explorer's order of the sub-folders.
  std::vector<std::u16string> files;
  std::vector<UnreadableFolder> unreadable;
};

// Whether a file of this name (without its folder) belongs in the listing.
using FileNameFilter = std::function<bool(const std::u16string& name)>;

// Lists the regular files of the folder that the filter takes, and of its
// sub-folders when recursive. Our scratch files are never listed. A linked
// folder or file (a symbolic link; on Windows also a junction or a mount
// point, any folder carrying a reparse point) is neither listed nor entered,
// nor natively a folder on another file system. A folder that cannot be read,
// the given one included, is reported and the rest goes on. Memory grows with
// the number of names, never with the files' sizes.
FolderListing ListFolderFiles(const std::u16string& folder, bool recursive, const FileNameFilter& wanted);

// True when the path names a folder (through a link, as given by the user).
bool IsFolder(const std::u16string& path);
