#pragma once
// The KeyText of one run, derived once from the password at the run's top
// and handed down in place of it: the password is wiped as soon as the key
// is made, and the pictures of the run share the one derivation.
#include <cstddef>
#include <string>
#include <string_view>

// The key text a picture's payload is ciphered with (its previous content is
// wiped). The caller holds CipherContextLock (crypto/CipherContextLock.h).
void DerivePictureKeyText(const std::u16string& password, std::string& keyText);

class PictureKey {
 public:
  // Derives the key (holding CipherContextLock, crypto/CipherContextLock.h,
  // so it must not be held already) and wipes the password's characters.
  static PictureKey TakeFrom(std::u16string& password);

  PictureKey(PictureKey&& other) noexcept;
  PictureKey& operator=(PictureKey&& other) noexcept;
  PictureKey(const PictureKey&) = delete;
  PictureKey& operator=(const PictureKey&) = delete;
  ~PictureKey();  // wipes the key text

  // The 32 hexadecimal digits; ASCII, so their own ANSI bytes.
  std::string_view Text() const { return text_; }

  // How many keys this process has derived so far: one per run, however
  // many pictures the run holds.
  static size_t DerivedSoFar();

 private:
  PictureKey() = default;
  std::string text_;
};
