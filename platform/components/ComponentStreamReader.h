#pragma once
// Reads a binary component stream (signature "TPF0", then one component) into
// a component tree. The input is treated as untrusted: every failure, whatever
// the bytes, is an EReadError and never a read outside the buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/components/ComponentTree.h"

// Bytes after the root component are ignored. Messages: "Invalid stream
// format" for a missing signature or a malformed field, "Stream read error"
// for a stream that ends early or a length that reaches past its end,
// "Stream nesting too deep" beyond kMaxComponentNesting levels.
ComponentNode ReadComponentTree(const uint8_t* data, size_t size);

inline ComponentNode ReadComponentTree(const std::string& bytes) {
  return ReadComponentTree(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
