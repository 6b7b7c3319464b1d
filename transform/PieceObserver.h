#pragma once
// A watcher of a transformation as it streams: it sees the picture's head,
// every piece of the payload before and after the cipher, and is asked before
// the new content takes the picture's place. Called on the transforming
// thread, in file order.
#include <cstddef>
#include <cstdint>

struct PayloadRegion;

class PieceObserver {
 public:
  virtual ~PieceObserver() = default;
  // The first min(size, headSize) bytes of the file, the file's size and where
  // its payload lies, before any piece.
  virtual void Begin(const uint8_t* /*head*/, size_t /*headSize*/, int64_t /*fileSize*/,
                     const PayloadRegion& /*region*/) {}
  // A piece of the payload at offset (from the file's start) before the
  // cipher runs over it, and the same piece after. When encrypting, "before"
  // holds the plain bytes; when decrypting, "after" does.
  virtual void BeforeCipher(int64_t /*offset*/, const uint8_t* /*data*/, size_t /*length*/) {}
  virtual void AfterCipher(int64_t /*offset*/, const uint8_t* /*data*/, size_t /*length*/) {}
  // After the last piece and the payload check, before the swap: false keeps
  // the original and removes the new content (the transformation then
  // returns false); an Exception thrown here does the same and is passed on.
  virtual bool BeforeSwap() { return true; }
};
