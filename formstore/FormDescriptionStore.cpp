#include "formstore/FormDescriptionStore.h"

FormDescriptionStore::FormDescriptionStore(const uint8_t* image, size_t imageSize)
    : image_(image), imageSize_(imageSize) {}

void FormDescriptionStore::UnpackDescription() {
  description_.assign(reinterpret_cast<const char*>(image_), imageSize_);
}

void FormDescriptionStore::ReleaseDescription() {
  description_.clear();
  description_.shrink_to_fit();
}
