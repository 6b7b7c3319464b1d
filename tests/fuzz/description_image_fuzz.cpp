// Any bytes as a stored description image: unscrambled, unpacked and read as
// a component stream. Nothing may crash, leak or read outside its buffers.
#include <cstddef>
#include <cstdint>

#include "formstore/FormDescriptionStore.h"
#include "platform/components/ComponentStreamReader.h"
#include "platform/runtime/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t key[1] = {0};  // XOR with zero: the input is the plain image
  FormDescriptionStore store(data, size, key, sizeof key);
  store.UnpackDescription();
  try {
    ReadComponentTree(store.Description());
  } catch (const EReadError&) {
  }
  return 0;
}
