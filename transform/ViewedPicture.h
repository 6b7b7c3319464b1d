#pragma once
// A picture opened to be looked at, never to be written: read whole into
// locked memory from a file opened for reading only, and decrypted there by
// the rules of decryption (the same payload region, key and cipher as
// transform/PictureTransform.h), then judged by the payload check
// (transform/PayloadCheck.h) the way a decryption is (TransformGuard::Assess):
// a payload that already looks plain is shown as it is, a result that looks
// scrambled is the wrong password.
#include <cstdint>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "platform/runtime/LockedMemory.h"

// The key of one password, kept in locked memory and wiped with the object,
// for every picture a viewer opens with it. The password itself is not kept.
class ViewKey {
 public:
  explicit ViewKey(const std::u16string& password);
  // Empty once forgotten.
  std::string_view Text() const;
  // Wipes the key now, while a picture may still be opened with it on
  // another thread: the key is read under the cipher contexts' lock, and
  // a picture opened after this is unreadable.
  void Forget();
  // Whether the two were made from the same password; still known once
  // either is forgotten (a digest of the key with a salt of the process's
  // own is kept, never the key).
  bool SamePasswordAs(const ViewKey& other) const;

 private:
  LockedBuffer text_;
  std::string verifier_;
};

enum class ViewedContent {
  Decrypted,      // decrypted with the key
  Plain,          // the file is a plain picture, shown as it is
  WrongPassword,  // decrypting gives no picture: another password
  Unreadable,     // cannot be read, or not a picture of the three kinds
  TooLarge,       // larger than memory or the limit allow
};

struct ViewedPicture {
  ViewedContent content = ViewedContent::Unreadable;
  // The plain picture's bytes (Decrypted and Plain), in locked memory.
  LockedBuffer bytes;
  // Why nothing can be shown (Unreadable and TooLarge), for the user.
  std::u16string problem;
};

// Files above this are not read into memory.
inline constexpr int64_t kViewedFileSizeLimit = int64_t{1} << 30;

// Never throws for a file's sake; the file is never written.
ViewedPicture OpenViewedPicture(const std::u16string& path, const ViewKey& key,
                                int64_t sizeLimit = kViewedFileSizeLimit);

// A JPEG photo's EXIF thumbnail (transform/ExifThumbnail.h), from the start
// of its file alone: no more is read than the EXIF segment can reach, and no
// more deciphered, with each key in turn. Plain when the file's own bytes
// hold it, Decrypted by keys[key] when that key's do. No payload check can
// judge a part: a thumbnail that parses is the judgement, as the bytes of
// another password never do. Nothing when there is none, or when the file
// keeps a plain header (what that holds says nothing of the payload); the
// whole picture is then opened.
struct ViewedThumbnail {
  ViewedContent content = ViewedContent::Plain;
  size_t key = 0;
  // The thumbnail's own JPEG, in locked memory.
  LockedBuffer jpeg;
  // The photo's EXIF orientation, which the thumbnail's pixels follow.
  int orientation = 1;
};
std::optional<ViewedThumbnail> OpenViewedThumbnail(const std::u16string& path,
                                                   const std::vector<const ViewKey*>& keys);
