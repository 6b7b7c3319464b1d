#include "platform/runtime/ShellNotice.h"

void NoticeFileChanged(const std::u16string&) {}
