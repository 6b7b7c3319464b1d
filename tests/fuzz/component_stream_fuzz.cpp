// Any bytes as a component stream.
#include <cstddef>
#include <cstdint>

#include "platform/components/ComponentStreamReader.h"
#include "platform/runtime/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    ReadComponentTree(data, size);
  } catch (const EReadError&) {
  }
  return 0;
}
