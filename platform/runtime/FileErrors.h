#pragma once
// The wording of file errors, the same on every system, kept in one place.
#include <cstdint>
#include <string>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileSystem.h"

// Reasons said in our own words where the system's wording misleads (a full
// disk reported as a write error, no free inodes as a missing file).
inline constexpr char16_t kDiskFullReason[] = u"There is not enough space on the disk";
inline constexpr char16_t kNoFreeInodesReason[] =
    u"The disk has no room left for another file (no free inodes)";
inline constexpr char16_t kQuotaReason[] = u"The disk quota is exceeded";
inline constexpr char16_t kReadOnlyFileSystemReason[] = u"The disk is read-only";
inline constexpr char16_t kFileSizeLimitReason[] =
    u"The file is larger than the file-size limit of this process allows";
inline constexpr char16_t kNotRegularReason[] = u"It is not a regular file";
inline constexpr char16_t kBusyReason[] = u"Another run of the program is changing it";

inline std::u16string DecimalText(int64_t number) {
  const std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

[[noreturn]] inline void RaiseOpenError(const std::u16string& path, int code) {
  throw EFOpenError(u"Cannot open file \"" + path + u"\". " + FileErrorReason(code));
}

[[noreturn]] inline void RaiseOpenRefused(const std::u16string& path, const char16_t* reason) {
  throw EFOpenError(u"Cannot open file \"" + path + u"\". " + reason);
}

[[noreturn]] inline void RaiseHardLinked(const std::u16string& path, int64_t names) {
  throw EFOpenError(u"Cannot change file \"" + path + u"\". It has " + DecimalText(names) +
                    u" names (hard links), which a replacement would split. It was left unchanged");
}

[[noreturn]] inline void RaiseReadError(const std::u16string& path, int code) {
  throw EFOpenError(u"Cannot read file \"" + path + u"\". " + FileErrorReason(code));
}

[[noreturn]] inline void RaiseTooLarge(const std::u16string& path, int64_t maxSize) {
  throw EFOpenError(u"Cannot open file \"" + path + u"\". The file is larger than " +
                    DecimalText(maxSize) + u" bytes");
}

[[noreturn]] inline void RaiseCreateError(const std::u16string& path, int code) {
  throw EFCreateError(u"Cannot create file \"" + path + u"\". " + FileErrorReason(code));
}

[[noreturn]] inline void RaiseWriteError(const std::u16string& path, int code) {
  throw EWriteError(u"Cannot write file \"" + path + u"\". " + FileErrorReason(code));
}

[[noreturn]] inline void RaiseChangedMeanwhile(const std::u16string& path) {
  throw EFCreateError(u"Cannot replace file \"" + path +
                      u"\". Another program changed it while it was being read; it was left as "
                      u"that program wrote it");
}

[[noreturn]] inline void RaiseCreateRefused(const std::u16string& path, const char16_t* reason) {
  throw EFCreateError(u"Cannot create file \"" + path + u"\". " + reason);
}
