#pragma once
// Encrypting and decrypting the payload of a BMP, JPEG or PNG file in place:
// the header and, for JPEG and PNG, a short trailer stay as they are, so the
// file keeps its name, length and type.
#include <cstdint>
#include <string>

#include "transform/Suspicion.h"

// The transformed part of a picture file.
struct PayloadRegion {
  int32_t start = 0;     // offset of the first transformed byte
  int32_t keptTail = 0;  // bytes at the end left untouched
};

// Messages of the file checks, shown to the user as they stand.
inline constexpr char16_t kFileMissingMessage[] = u"文件不存在";
inline constexpr char16_t kUnsupportedTypeMessage[] = u"不支持该文件";
inline constexpr char16_t kFolderMessage[] = u"这是一个文件夹，不是图片文件";

// The largest file that the 32-bit region counts can describe.
inline constexpr int64_t kMaxPictureSize = INT32_MAX;

// "0" encrypts; every other text, an empty one included, decrypts.
bool IsEncryptMode(const std::u16string& modeDigit);

// The lower-cased extension of the path without its dot ("jpg"), or empty.
std::u16string TypeKeyOf(const std::u16string& path);

// True when the type key names none of the picture types.
bool IsUnsupportedType(const std::u16string& typeKey);

// The message of the first failing check (a folder, existence, then type),
// or empty.
std::u16string CheckPictureFile(const std::u16string& path);

// Where the payload of a file of this type lies. Never reads past size.
PayloadRegion FindPayloadRegion(const uint8_t* image, int64_t size, const std::u16string& typeKey);

// Encrypts or decrypts the payload of the picture in place. The caller has
// checked the file and that the password is not empty. Before the file is
// replaced, an encryption that could not be decrypted again is refused with
// EPasswordCannotProtect, and a suspicious result (transform/TransformGuard.h)
// is written only when `answer` says so (an empty answer writes it). Returns
// false when the file was left as it was on that answer. Failures surface as
// exceptions (EFOpenError, EFCreateError, EWriteError, EInvalidPicture,
// EPasswordCannotProtect) and leave the file as it was.
bool TransformPicture(const std::u16string& path, const std::u16string& modeDigit,
                      const std::u16string& password, const SuspicionAnswer& answer = {});
