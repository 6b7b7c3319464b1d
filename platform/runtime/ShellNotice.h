#pragma once
// Telling the shell that a file changed in place, so Explorer redraws its
// thumbnail and preview at once rather than keep a stale one from its cache
// (a picture it showed plain would go on looking plain after encryption).
#include <string>

// After the file's new content is in place. Windows: SHChangeNotify with
// SHCNE_UPDATEITEM, which Explorer receives in its own process. Wine
// delivers it only to windows of the same process that registered for it.
// Elsewhere there is no shell to tell and nothing happens.
void NoticeFileChanged(const std::u16string& path);
