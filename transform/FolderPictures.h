#pragma once
// The pictures of a folder: its files of the picture kinds (PictureKinds),
// by extension in any letter case, as Explorer's verbs take them.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/FolderListing.h"


// True when the file name's extension is one of the picture kinds'.
bool IsPictureFileName(const std::u16string& name);

// The folder's pictures in Explorer's order, its sub-folders' too when
// recursive; links are not followed (platform/runtime/FolderListing.h).
FolderListing ListFolderPictures(const std::u16string& folder, bool recursive);

// What a batch works on once the folders among the paths it was given stand
// for their pictures; a folder and pictures given together are one batch.
struct ExpandedSelection {
  std::vector<std::u16string> files;
  // Listed from a folder: nothing is asked about them, a picture that
  // already is what was asked for is skipped (DecideDoubtUnasked).
  std::set<std::u16string> fromFolders;
  std::vector<UnreadableFolder> unreadable;
  std::vector<std::u16string> withoutPictures;  // folders where none was found
};
// Each folder among the paths becomes its pictures in Explorer's order, in
// its place; the other paths stay as they are.
ExpandedSelection ExpandFolders(const std::vector<std::u16string>& paths, bool recursive);

// The pictures a viewer walks: those beside one picture.
struct FolderPictureList {
  // Full paths, in Explorer's order of their names.
  std::vector<std::u16string> paths;
  // Where the picture asked about stands among them.
  size_t current = 0;
};

// The pictures of the picture's folder, the picture itself always among them
// even when the folder cannot be listed.
FolderPictureList FolderPicturesAround(const std::u16string& picture);
