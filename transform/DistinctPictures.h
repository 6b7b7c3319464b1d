#pragma once
// What a batch works on, each picture once: folders among the paths stand for
// their pictures, and a picture reached twice (named and listed from its
// folder, named twice, reached through a link) is done once. Done twice it
// would be encrypted twice, or refused as held by "another run" (ours).
#include <string>
#include <vector>

#include "transform/FolderPictures.h"

// ExpandFolders, then each file kept only where it is first reached by any
// name: the same file (platform/runtime/FileReplacement.h's identity), or
// where it cannot be opened, the same path. Identities are taken before any
// change: a replaced file is a new one. A picture named on its own keeps what
// a named picture gets (asked about, or refused unless forced) though its
// folder is given too: it is not among `fromFolders`.
ExpandedSelection ExpandSelection(const std::vector<std::u16string>& paths, bool recursive);
