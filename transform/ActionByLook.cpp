#include "transform/ActionByLook.h"

#include "transform/FolderPictures.h"
#include "transform/PictureLook.h"

LookedAction ActionByLook(const LookCounts& counts) {
  if (counts.encrypted == 0) return LookedAction::Encrypt;
  if (counts.plain == 0) return LookedAction::Decrypt;
  return LookedAction::Ask;
}

LookCounts CountLooks(const std::vector<std::u16string>& paths) {
  LookCounts counts;
  for (const std::u16string& file : ExpandFolders(paths, false).files) {
    switch (LookAtPicture(file)) {
      case PayloadLook::Scrambled: ++counts.encrypted; break;
      case PayloadLook::Plain: ++counts.plain; break;
      case PayloadLook::Unknown: break;
    }
  }
  return counts;
}
