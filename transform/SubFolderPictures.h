#pragma once
// A folder without pictures of its own may hold them in its sub-folders: the
// front ends then say how many, and how to include them.
#include <cstddef>
#include <string>

// The pictures below the folder's sub-folders, walked as with sub-folders
// included (linked folders never entered).
size_t PicturesInSubFolders(const std::u16string& folder);
