#pragma once
// A whole file held in memory for an in-place change, written back so that the
// file on disk is at every moment either its old or its new content.
#include <cstdint>
#include <memory>
#include <string>

class FileImage {
 public:
  // Opens the file with other writers kept out (on Windows; elsewhere there
  // are no mandatory locks) and reads all of it into one block of memory.
  // Throws EFOpenError when the file cannot be opened or read, or when it is
  // larger than maxSize bytes (then nothing is read).
  FileImage(const std::u16string& path, int64_t maxSize);
  ~FileImage();
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;

  uint8_t* Memory() { return memory_.get(); }
  int64_t Size() const { return size_; }

  // Writes the image to a new file beside the original, flushes it and swaps
  // it in atomically, keeping the original's attributes. A read-only file is
  // refused. Throws EFCreateError or EWriteError; the original is then
  // unchanged and no temporary file is left behind.
  void SaveInPlace();

 private:
  struct Handle;
  std::u16string path_;
  std::unique_ptr<Handle> handle_;
  std::unique_ptr<uint8_t[]> memory_;
  int64_t size_ = 0;
};
