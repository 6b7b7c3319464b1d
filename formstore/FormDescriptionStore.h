#pragma once
// One window's description: stored in the program as a scrambled, compressed
// image, unpacked once at start-up and held in memory until the end.
#include <cstddef>
#include <cstdint>
#include <string>

class FormDescriptionStore {
 public:
  FormDescriptionStore(const uint8_t* image, size_t imageSize, const uint8_t* key, size_t keyLength);

  // Fills the held description from the stored image. Runs once, at start-up;
  // a damaged image leaves it empty or cut short and reports nothing.
  void UnpackDescription();
  // Empties the held description at the end of the program.
  void ReleaseDescription();
  const std::string& Description() const { return description_; }

 private:
  const uint8_t* image_;
  size_t imageSize_;
  const uint8_t* key_;
  size_t keyLength_;
  std::string description_;
};
