#pragma once
// The wording of file errors, the same on every system: Chinese, like the
// rest of the program, with the system's own text after it.
#include <cstdint>
#include <string>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileSystem.h"

[[noreturn]] inline void RaiseOpenError(const std::u16string& path, int code) {
  throw EFOpenError(u"无法打开文件“" + path + u"”。" + SystemErrorText(code));
}

[[noreturn]] inline void RaiseReadError(const std::u16string& path, int code) {
  throw EFOpenError(u"无法读取文件“" + path + u"”。" + SystemErrorText(code));
}

[[noreturn]] inline void RaiseTooLarge(const std::u16string& path, int64_t maxSize) {
  std::string limit = std::to_string(maxSize);
  throw EFOpenError(u"无法打开文件“" + path + u"”。文件大于 " +
                    std::u16string(limit.begin(), limit.end()) + u" 字节");
}

[[noreturn]] inline void RaiseCreateError(const std::u16string& path, int code) {
  throw EFCreateError(u"无法创建文件“" + path + u"”。" + SystemErrorText(code));
}

[[noreturn]] inline void RaiseWriteError(const std::u16string& path, int code) {
  throw EWriteError(u"无法写入文件“" + path + u"”。" + SystemErrorText(code));
}
