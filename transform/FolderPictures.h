#pragma once
// The pictures of a folder: its files of the picture kinds (PictureKinds),
// by extension in any letter case, as Explorer's verbs take them.
#include <string>

#include "platform/runtime/FolderListing.h"

// True when the file name's extension is one of the picture kinds'.
bool IsPictureFileName(const std::u16string& name);

// The folder's pictures in Explorer's order, its sub-folders' too when
// recursive; links are not followed (platform/runtime/FolderListing.h).
FolderListing ListFolderPictures(const std::u16string& folder, bool recursive);
