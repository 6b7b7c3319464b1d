#pragma once
// The owned resources of POSIX systems (see OwnedHandles.h).
#include <unistd.h>

#include "platform/runtime/OwnedHandles.h"

struct FileDescriptorKind {
  using Value = int;
  static int None() { return -1; }
  static bool Held(int fd) { return fd >= 0; }
  static void Close(int fd) { close(fd); }
};
using OwnedDescriptor = UniqueHandle<FileDescriptorKind>;
