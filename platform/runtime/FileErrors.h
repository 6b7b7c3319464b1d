#pragma once
// The wording of file errors, the same on every system, kept in one place:
// Chinese, like the rest of the program, with the reason after it: our own
// words where we have them, the system's where it speaks Chinese.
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

// A picture its owner asked to keep as it is. Windows has the read-only
// attribute, which the file's properties untick; natively it is the write
// permission (the mode, an ACL, another owner).
inline constexpr char16_t kReadOnlyPictureReasonWindows[] = u"这张图片是只读的，请先在属性里取消“只读”";
inline constexpr char16_t kReadOnlyPictureReasonNative[] =
    u"这张图片是只读的（你没有写入它的权限），请先允许写入，例如 chmod u+w";

// Our own words for the system errors a file operation meets often. The
// system's text is used only when it is Chinese: many of Wine's are
// English even under a Chinese locale, and so are the C library's outside
// one, and the user reads Chinese.
inline constexpr char16_t kAccessDeniedReason[] = u"没有访问它的权限";
inline constexpr char16_t kFileNotFoundReason[] = u"找不到这个文件";
inline constexpr char16_t kPathNotFoundReason[] = u"找不到文件所在的文件夹";
inline constexpr char16_t kInUseReason[] = u"另一个程序正在使用它";
inline constexpr char16_t kLockedReason[] = u"另一个程序锁定了它的一部分";
inline constexpr char16_t kNameTooLongReason[] = u"文件名或路径太长";
inline constexpr char16_t kBadNameReason[] = u"文件名、文件夹名或卷标的写法不正确";
inline constexpr char16_t kOutOfMemoryReason[] = u"内存不足";
inline constexpr char16_t kTooManyOpenFilesReason[] = u"打开的文件太多";
inline constexpr char16_t kAlreadyExistsReason[] = u"同名的文件已经存在";
inline constexpr char16_t kDeviceErrorReason[] = u"磁盘或设备读写出错";
inline constexpr char16_t kNotReadyReason[] = u"磁盘或设备没有就绪";
inline constexpr char16_t kNetworkReason[] = u"网络位置无法访问";
inline constexpr char16_t kIsFolderReason[] = u"这是一个文件夹";
inline constexpr char16_t kNotFolderReason[] = u"路径中的某一部分不是文件夹";
inline constexpr char16_t kTooManyLinksReason[] = u"符号链接层数太多";
inline constexpr char16_t kBusyDeviceReason[] = u"文件或设备正忙";
inline constexpr char16_t kNotSupportedReason[] = u"这里不支持这个操作";
inline constexpr char16_t kOtherDiskReason[] = u"不能在两个磁盘之间直接替换文件";
inline constexpr char16_t kInvalidRequestReason[] = u"系统拒绝了这个请求（参数无效）";

// A system error we have no words for and whose system text is not Chinese.
inline std::u16string UnnamedSystemErrorReason(int code) {
  const std::string digits = std::to_string(code);
  return u"系统错误 " + std::u16string(digits.begin(), digits.end());
}

// True when the text holds a Chinese character (CJK Unified Ideographs): a
// system text without one is in another language.
inline bool HasChineseCharacter(const std::u16string& text) {
  for (char16_t c : text) {
    if (c >= 0x4E00 && c <= 0x9FFF) return true;
  }
  return false;
}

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

// Refused before any work, though replacing would succeed: the read-only
// attribute or a missing write permission says the file is to stay.
inline std::u16string ReadOnlyMessageWith(const std::u16string& path, const char16_t* reason) {
  return u"无法修改文件“" + path + u"”。" + reason;
}

[[noreturn]] inline void RaiseReadOnly(const std::u16string& path, const char16_t* reason) {
  throw EFCreateError(ReadOnlyMessageWith(path, reason));
}

[[noreturn]] inline void RaiseCreateRefused(const std::u16string& path, const char16_t* reason) {
  throw EFCreateError(u"无法创建文件“" + path + u"”。" + reason);
}
