#pragma once
// Reading a whole file into locked memory (platform/runtime/LockedMemory.h),
// for content that must not be copied anywhere else: the file is opened for
// reading only, and nothing of it passes through another buffer of ours.
#include <cstdint>
#include <string>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/LockedMemory.h"

// The file is larger than the caller would hold.
class EFileTooLarge : public Exception {
  using Exception::Exception;
};

// EFOpenError when the file cannot be opened or read or is no regular file,
// EFileTooLarge above sizeLimit bytes, std::bad_alloc when memory runs out.
// Other writers are kept out while it is read on Windows (the share mode);
// natively the size read is the size found at the start.
LockedBuffer ReadWholeFile(const std::u16string& path, int64_t sizeLimit);

// The first `most` bytes of the file (all of it when shorter), read the same
// way, with the file's whole size at the start in fileSize: for a part that
// says what it is by itself, without reading the rest.
LockedBuffer ReadFileStart(const std::u16string& path, size_t most, int64_t& fileSize);
