/*
 * Unpacks a stored image through two temporary streams into a string that it owns.
 */
#include "formstore/FormDescriptionStore.h"

#include "formstore/DescriptionImage.h"
#include "platform/runtime/MemoryStream.h"

// Only the pointers are kept, so image and key must stay valid until UnpackDescription has run.
FormDescriptionStore::FormDescriptionStore(const uint8_t* image, size_t imageSize,
                                           const uint8_t* key, size_t keyLength)
    : image_(image), imageSize_(imageSize), key_(key), keyLength_(keyLength) {}

void FormDescriptionStore::UnpackDescription() {
  // The stored image is constant; it is unscrambled in a copy.
  TMemoryStream image;
  TMemoryStream output;
  image.Write(image_, static_cast<int64_t>(imageSize_));
  image.SetPosition(0);
  UnscrambleImage(image, key_, keyLength_);
  UnpackLzmaImage(image, output);
  description_.assign(reinterpret_cast<const char*>(output.Memory()),
                      static_cast<size_t>(output.Size()));
}

void FormDescriptionStore::ReleaseDescription() {
  description_.clear();
  // clear() alone may keep the capacity; this asks for the memory back as well.
  description_.shrink_to_fit();
}
