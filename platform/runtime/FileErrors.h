#pragma once
// The wording of file errors, the same on every system.
#include <cstdint>
#include <string>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileSystem.h"

[[noreturn]] inline void RaiseOpenError(const std::u16string& path, int code) {
  throw EFOpenError(u"Cannot open file \"" + path + u"\". " + SystemErrorText(code));
}

[[noreturn]] inline void RaiseReadError(const std::u16string& path, int code) {
  throw EFOpenError(u"Cannot read file \"" + path + u"\". " + SystemErrorText(code));
}

[[noreturn]] inline void RaiseTooLarge(const std::u16string& path, int64_t maxSize) {
  std::string limit = std::to_string(maxSize);
  throw EFOpenError(u"Cannot open file \"" + path + u"\". The file is larger than " +
                    std::u16string(limit.begin(), limit.end()) + u" bytes");
}

[[noreturn]] inline void RaiseCreateError(const std::u16string& path, int code) {
  throw EFCreateError(u"Cannot create file \"" + path + u"\". " + SystemErrorText(code));
}

[[noreturn]] inline void RaiseWriteError(const std::u16string& path, int code) {
  throw EWriteError(u"Cannot write file \"" + path + u"\". " + SystemErrorText(code));
}
