#pragma once
// The messages of failed file operations, the same on every system: the
// file and the reason, in the user's language (text/UserTextTable.h).
#include <cstdint>
#include <string>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileSystem.h"
#include "text/UserTexts.h"

// A system error we have no words for and whose system text is not in the
// user's language.
inline std::u16string UnnamedSystemErrorReason(int code) { return Say<Text::SystemError>(code); }

// True when the text holds a Chinese character (CJK Unified Ideographs): a
// system text without one is in another language.
inline bool HasChineseCharacter(const std::u16string& text) {
  for (char16_t c : text) {
    if (c >= 0x4E00 && c <= 0x9FFF) return true;
  }
  return false;
}

// True when the system's own text for an error may be shown: Chinese for a
// Chinese user (many of Wine's texts are English even under a Chinese
// locale, and so are the C library's, as the program sets no locale), no
// Chinese for the others (a Chinese system whose user chose English).
inline bool SpeaksUserLanguage(const std::u16string& systemText) {
  if (systemText.empty()) return false;
  return HasChineseCharacter(systemText) == (UserLanguage() == Language::Chinese);
}

[[noreturn]] inline void RaiseOpenError(const std::u16string& path, int code) {
  throw EFOpenError(Say<Text::CannotOpenFile>(path, FileErrorReason(code)));
}

[[noreturn]] inline void RaiseOpenRefused(const std::u16string& path, Text reason) {
  throw EFOpenError(Say<Text::CannotOpenFile>(path, Words(reason)));
}

[[noreturn]] inline void RaiseHardLinked(const std::u16string& path, int64_t names) {
  throw EFOpenError(Say<Text::HardLinked>(path, names));
}

[[noreturn]] inline void RaiseReadError(const std::u16string& path, int code) {
  throw EFOpenError(Say<Text::CannotReadFile>(path, FileErrorReason(code)));
}

[[noreturn]] inline void RaiseTooLarge(const std::u16string& path, int64_t maxSize) {
  throw EFOpenError(Say<Text::FileTooLargeToOpen>(path, maxSize));
}

[[noreturn]] inline void RaiseCreateError(const std::u16string& path, int code) {
  throw EFCreateError(Say<Text::CannotCreateFile>(path, FileErrorReason(code)));
}

[[noreturn]] inline void RaiseWriteError(const std::u16string& path, int code) {
  throw EWriteError(Say<Text::CannotWriteFile>(path, FileErrorReason(code)));
}

[[noreturn]] inline void RaiseChangedMeanwhile(const std::u16string& path) {
  throw EFCreateError(Say<Text::ChangedMeanwhile>(path));
}

// Refused before any work, though replacing would succeed: the read-only
// attribute or a missing write permission says the file is to stay.
inline std::u16string ReadOnlyMessageWith(const std::u16string& path, Text reason) {
  return Say<Text::CannotChangeFile>(path, Words(reason));
}

[[noreturn]] inline void RaiseReadOnly(const std::u16string& path, Text reason) {
  throw EFCreateError(ReadOnlyMessageWith(path, reason));
}

[[noreturn]] inline void RaiseCreateRefused(const std::u16string& path, Text reason) {
  throw EFCreateError(Say<Text::CannotCreateFile>(path, Words(reason)));
}
