#pragma once
// The wording of file errors, the same on every system, kept in one place:
// Chinese, like the rest of the program, with the system's own text after it.
#include <cstdint>
#include <string>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileSystem.h"

// Reasons said in our own words where the system's wording misleads (a full
// disk reported as a write error, no free inodes as a missing file).
inline constexpr char16_t kDiskFullReason[] = u"磁盘空间不足";
inline constexpr char16_t kNoFreeInodesReason[] =
    u"磁盘上已无法再建文件（没有空闲的 inode）";
inline constexpr char16_t kQuotaReason[] = u"超出了磁盘配额";
inline constexpr char16_t kReadOnlyFileSystemReason[] = u"磁盘是只读的";
inline constexpr char16_t kFileSizeLimitReason[] =
    u"文件超出了本进程的文件大小限制";
inline constexpr char16_t kNotRegularReason[] = u"这不是普通文件";
inline constexpr char16_t kBusyReason[] = u"本程序的另一次运行正在修改它";

inline std::u16string DecimalText(int64_t number) {
  const std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

[[noreturn]] inline void RaiseOpenError(const std::u16string& path, int code) {
  throw EFOpenError(u"无法打开文件“" + path + u"”。" + FileErrorReason(code));
}

[[noreturn]] inline void RaiseOpenRefused(const std::u16string& path, const char16_t* reason) {
  throw EFOpenError(u"无法打开文件“" + path + u"”。" + reason);
}

[[noreturn]] inline void RaiseHardLinked(const std::u16string& path, int64_t names) {
  throw EFOpenError(u"无法修改文件“" + path + u"”。它有 " + DecimalText(names) +
                    u" 个名称（硬链接），替换会把它们拆开。文件未作改动");
}

[[noreturn]] inline void RaiseReadError(const std::u16string& path, int code) {
  throw EFOpenError(u"无法读取文件“" + path + u"”。" + FileErrorReason(code));
}

[[noreturn]] inline void RaiseTooLarge(const std::u16string& path, int64_t maxSize) {
  throw EFOpenError(u"无法打开文件“" + path + u"”。文件大于 " + DecimalText(maxSize) + u" 字节");
}

[[noreturn]] inline void RaiseCreateError(const std::u16string& path, int code) {
  throw EFCreateError(u"无法创建文件“" + path + u"”。" + FileErrorReason(code));
}

[[noreturn]] inline void RaiseWriteError(const std::u16string& path, int code) {
  throw EWriteError(u"无法写入文件“" + path + u"”。" + FileErrorReason(code));
}

[[noreturn]] inline void RaiseChangedMeanwhile(const std::u16string& path) {
  throw EFCreateError(u"无法替换文件“" + path + u"”。读取期间另一个程序修改了它；文件保持为那个程序写入的内容");
}

[[noreturn]] inline void RaiseCreateRefused(const std::u16string& path, const char16_t* reason) {
  throw EFCreateError(u"无法创建文件“" + path + u"”。" + reason);
}
