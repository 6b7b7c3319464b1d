#include "transform/TransformGuard.h"

#include <algorithm>

#include "crypto/CipherBuffer.h"
#include "platform/runtime/SecureZero.h"
#include "text/UserTexts.h"

namespace {
// How much of the ciphered region is decrypted again to prove the round trip.
constexpr size_t kVerifiedBytes = 64 * 1024;
}  // namespace

std::u16string SuspicionText(Suspicion suspicion) {
  switch (suspicion) {
    case Suspicion::LooksEncrypted:
      return Say<Text::LooksEncrypted>();
    case Suspicion::LooksPlain:
      return Say<Text::LooksPlain>();
    case Suspicion::ResultScrambled:
      return Say<Text::ResultScrambled>();
    case Suspicion::None:
      break;
  }
  return {};
}

TransformGuard::TransformGuard(bool encrypt, const std::u16string& typeKey, int64_t fileSize,
                               PayloadRegion region, const uint8_t* prefix, const uint8_t* tail)
    : encrypt_(encrypt),
      typeKey_(typeKey),
      fileSize_(fileSize),
      region_(region),
      regionLength_(std::max<int64_t>(0, fileSize - region.start - region.keptTail)),
      prefix_(prefix, prefix + region.start),
      tail_(tail, tail + (tail ? region.keptTail : 0)) {
  input_ = std::make_unique<PayloadInspector>(typeKey, fileSize, region, prefix, prefix_.size(), tail);
  if (!encrypt_) {
    output_ = std::make_unique<PayloadInspector>(typeKey, fileSize, region, prefix, prefix_.size(), tail);
  }
}

void TransformGuard::OnInput(const uint8_t* piece, size_t size) {
  input_->Feed(piece, size);
  if (encrypt_ && plainLead_.size() < kVerifiedBytes) {
    plainLead_.insert(plainLead_.end(), piece, piece + std::min(size, kVerifiedBytes - plainLead_.size()));
  }
}

void TransformGuard::OnOutput(const uint8_t* piece, size_t size) {
  if (output_) output_->Feed(piece, size);
  if (encrypt_ && cipherLead_.size() < kVerifiedBytes) {
    cipherLead_.insert(cipherLead_.end(), piece, piece + std::min(size, kVerifiedBytes - cipherLead_.size()));
  }
}

Suspicion TransformGuard::Assess() const {
  const PayloadLook before = input_->Verdict();
  if (encrypt_) return before == PayloadLook::Scrambled ? Suspicion::LooksEncrypted : Suspicion::None;
  // Decrypting a plain picture also gives noise: the cause is what to report.
  if (before == PayloadLook::Plain) return Suspicion::LooksPlain;
  return output_->Verdict() == PayloadLook::Scrambled ? Suspicion::ResultScrambled : Suspicion::None;
}

// The bytes in front of the region never change, so only a region found from
// byte 0 can move: the ciphertext may hold a search tag where the plain file
// had none. When decryption finds the same region, it runs the same CBC chain
// backwards with the same key and start vector, which restores every byte;
// decrypting the first ciphered bytes again checks that in practice. A cut
// after whole blocks decrypts exactly as in the full pass, since each plain
// block depends only on its own and the previous ciphered block.
void TransformGuard::VerifyDecryptsBack(std::string_view keyText) const {
  if (!encrypt_) return;
  std::vector<uint8_t> head(prefix_);
  head.insert(head.end(), cipherLead_.begin(),
              cipherLead_.begin() + std::min(cipherLead_.size(), static_cast<size_t>(kRegionHeadSize)));
  // A short file is searched to its end, its kept tail included.
  if (static_cast<int64_t>(cipherLead_.size()) == regionLength_) {
    head.insert(head.end(), tail_.begin(), tail_.end());
  }
  const PayloadRegion found =
      FindPayloadRegion(head.data(), static_cast<int64_t>(head.size()), typeKey_);
  if (found.start != region_.start || found.keptTail != region_.keptTail) {
    throw EPasswordCannotProtect(Say<Text::PasswordCannotProtect>());
  }
  size_t length = std::min(cipherLead_.size(), plainLead_.size());
  if (static_cast<int64_t>(length) < regionLength_) length -= length % 16;
  std::vector<uint8_t> decrypted(cipherLead_.begin(), cipherLead_.begin() + length);
  if (length > 0) CipherBuffer(decrypted.data(), static_cast<uint32_t>(length), keyText, false);
  const bool same = std::equal(decrypted.begin(), decrypted.end(), plainLead_.begin());
  SecureZero(decrypted.data(), decrypted.size());
  if (!same) throw EPasswordCannotProtect(Say<Text::PasswordCannotProtect>());
}

DoubtAction TransformGuard::Approve(std::string_view keyText, const std::function<DoubtAnswer(Suspicion)>& ask,
                                    Suspicion* doubt) const {
  VerifyDecryptsBack(keyText);
  const Suspicion suspicion = Assess();
  if (doubt != nullptr) *doubt = suspicion;
  if (suspicion == Suspicion::None || !ask) return DoubtAction::Write;
  return ask(suspicion).action;
}
