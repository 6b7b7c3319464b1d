#include "platform/runtime/BlockedWrite.h"

#include "text/UserTexts.h"

bool IsBlockedWrite(bool refusalError, WritePermission permission) {
  // Unknown permissions (a folder gone meanwhile, security that cannot be
  // read) keep the system's wording: it may well be right.
  return refusalError && permission == WritePermission::Allowed;
}

std::u16string BlockedWriteReason(const std::u16string& programName) {
  return Say<Text::WriteBlocked>(programName);
}

std::u16string BlockedWriteMessage(const std::u16string& path, const std::u16string& programName) {
  return Say<Text::WriteBlockedMessage>(path, BlockedWriteReason(programName));
}
