#pragma once
// One window's description, held in memory from start-up to the end of the
// program and read by its window's constructor.
#include <cstddef>
#include <cstdint>
#include <string>

class FormDescriptionStore {
 public:
  FormDescriptionStore(const uint8_t* image, size_t imageSize);

  // Fills the held description from the stored image. Runs once, at start-up.
  void UnpackDescription();
  // Empties the held description at the end of the program.
  void ReleaseDescription();
  const std::string& Description() const { return description_; }

 private:
  const uint8_t* image_;
  size_t imageSize_;
  std::string description_;
};
