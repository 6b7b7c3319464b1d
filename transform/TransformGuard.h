#pragma once
// Keeps the transformation from writing a picture by mistake. It watches the
// payload before and after the cipher and, before the file is replaced:
//   - refuses an encryption that decryption could not undo (the region the
//     decryption would find in the new bytes is not the one encrypted);
//   - asks the caller about a suspicious result: encrypting a payload that
//     already looks scrambled, decrypting one that looks plain, or a
//     decryption whose result looks scrambled (a wrong password).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "transform/PayloadCheck.h"
#include "transform/PictureTransform.h"
#include "transform/Suspicion.h"

// The encryption would give a file that decryption cannot restore.
class EPasswordCannotProtect : public Exception {
  using Exception::Exception;
};

class TransformGuard {
 public:
  // prefix: the file's bytes before the region; tail: its kept tail.
  TransformGuard(bool encrypt, const std::u16string& typeKey, int64_t fileSize,
                 PayloadRegion region, const uint8_t* prefix, const uint8_t* tail);

  // The region's bytes before the cipher, then after it, each in file order.
  void OnInput(const uint8_t* piece, size_t size);
  void OnOutput(const uint8_t* piece, size_t size);

  // The most telling suspicion, from what was observed.
  Suspicion Assess() const;

  // Throws EPasswordCannotProtect when an encryption would not decrypt back.
  void VerifyDecryptsBack(std::string_view keyText) const;

  // Before the swap: verifies, then asks about a suspicion (an empty ask
  // writes anyway). Anything but Write leaves the file as it is; `doubt`
  // receives what was found.
  DoubtAction Approve(std::string_view keyText, const std::function<DoubtAnswer(Suspicion)>& ask,
                      Suspicion* doubt = nullptr) const;

 private:
  bool encrypt_;
  std::u16string typeKey_;
  int64_t fileSize_;
  PayloadRegion region_;
  int64_t regionLength_;
  std::vector<uint8_t> prefix_;
  std::vector<uint8_t> tail_;
  std::unique_ptr<PayloadInspector> input_;
  std::unique_ptr<PayloadInspector> output_;
  // Encryption: the first bytes of the plain and the ciphered region.
  std::vector<uint8_t> plainLead_;
  std::vector<uint8_t> cipherLead_;
};
