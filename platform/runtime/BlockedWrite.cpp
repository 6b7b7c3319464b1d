#include "platform/runtime/BlockedWrite.h"

bool IsBlockedWrite(bool refusalError, WritePermission permission) {
  // Unknown permissions (a folder gone meanwhile, security that cannot be
  // read) keep the system's wording: it may well be right.
  return refusalError && permission == WritePermission::Allowed;
}

std::u16string BlockedWriteReason(const std::u16string& programName) {
  return u"Windows 的“受控制文件夹的访问”（勒索软件防护）阻止了本程序写入这个文件夹，尽管文件夹的权限允许写入。"
         u"如果信任本程序，请打开“Windows 安全中心”>“病毒和威胁防护”>“勒索软件防护”>"
         u"“允许应用通过受控制文件夹访问”，添加 " +
         programName + u"，然后再试一次";
}

std::u16string BlockedWriteMessage(const std::u16string& path, const std::u16string& programName) {
  return u"无法修改文件“" + path + u"”。" + BlockedWriteReason(programName) + u"。文件未作改动";
}
