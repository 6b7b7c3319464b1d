#pragma once
// AES in CBC mode over a range that arrives in parts, chained exactly as one
// pass over the whole range: the range is walked in 512 KiB pieces with the
// chaining carried across, and a trailing partial block (only at the very
// end) is XORed with E_K(last chaining block). Since the chaining runs on,
// where the parts begin and end does not change the result. Keys the process-wide
// AesContext and clears it when destroyed; one stream at a time.
#include <cstddef>
#include <cstdint>

class CipherStream {
 public:
  static constexpr size_t kBlockSize = 16;
  static constexpr uint32_t kPieceSize = 524288;  // 512 KiB, a whole number of blocks
  static constexpr size_t kMaxKeyBytes = 256;

  // The key is at most kMaxKeyBytes bytes of it (AES uses the first 32); the
  // start vector is E_K(16 x 0xFF). An empty key ciphers nothing: the parts
  // are left as they are.
  CipherStream(const uint8_t* key, size_t keyLength, bool encrypt);
  ~CipherStream();
  CipherStream(const CipherStream&) = delete;
  CipherStream& operator=(const CipherStream&) = delete;

  // Ciphers the next part in place. Every part but the last must be a whole
  // number of blocks.
  void Run(uint8_t* data, size_t length);

 private:
  bool keyed_ = false;
  bool encrypt_;
};
