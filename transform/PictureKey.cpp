#include "transform/PictureKey.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "crypto/CipherContextLock.h"
#include "crypto/TextEntryPoints.h"
#include "platform/runtime/ScopeExit.h"
#include "platform/runtime/SecureZero.h"

namespace {
std::atomic<size_t> derived{0};
}  // namespace

void DerivePictureKeyText(const std::u16string& password, std::string& keyText) {
  DeriveKeyText(password, 3, true, keyText);
}

PictureKey PictureKey::TakeFrom(std::u16string& password) {
  PictureKey key;
  {
    std::lock_guard<std::mutex> contexts(CipherContextLock());
    // Wiped however the derivation ends.
    ScopeExit wipe([&password]() noexcept { SecureWipe(password); });
    DerivePictureKeyText(password, key.text_);
  }
  ++derived;
  return key;
}

PictureKey::PictureKey(PictureKey&& other) noexcept : text_(std::move(other.text_)) { SecureWipe(other.text_); }

PictureKey& PictureKey::operator=(PictureKey&& other) noexcept {
  if (this != &other) {
    SecureWipe(text_);
    text_ = std::move(other.text_);
    SecureWipe(other.text_);
  }
  return *this;
}

PictureKey::~PictureKey() { SecureWipe(text_); }

size_t PictureKey::DerivedSoFar() { return derived.load(); }
