#pragma once
// The files of a folder, for a batch over a folder: in Explorer's order,
// optionally with its sub-folders', never through a link.
#include <functional>
#include <string>
#include <vector>

// A folder that could not be read, with the system's reason; or an entry the
// walk met but cannot hand on by its name (see ListFolderFiles), with why.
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

// Natively: a name whose bytes are not UTF-8 cannot be named again from its
// text; it is shown with each such byte as \xHH (Text::NameNotUtf8).
// Windows drops a trailing dot or space from a name in a path ("sub." means
// "sub"), so such a name would stand for another file or folder
// (Text::NameEndsInDot).

// Whether a file of this name (without its folder) belongs in the listing.
using FileNameFilter = std::function<bool(const std::u16string& name)>;

// Lists the regular files of the folder that the filter takes, and of its
// sub-folders when recursive. Our scratch files are never listed. Nothing
// outside the folder's tree is listed: a linked folder or file (a symbolic
// link; on Windows also a junction or a mount point, any folder carrying a
// reparse point) is neither listed nor entered, nor is a mount point, of
// another file system or of a folder of the same one (a bind mount). A file
// or folder the filter or the recursion would take but whose name cannot be
// used (Text::NameNotUtf8, Text::NameEndsInDot) is reported in unreadable,
// never skipped unsaid. A folder that cannot be read, the given one included,
// is reported and the rest goes on. Memory grows with the number of names,
// never with the files' sizes.
FolderListing ListFolderFiles(const std::u16string& folder, bool recursive, const FileNameFilter& wanted);

// True when the path names a folder (through a link, as given by the user).
bool IsFolder(const std::u16string& path);
