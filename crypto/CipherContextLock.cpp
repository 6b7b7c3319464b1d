/*
 * Hands every caller the same function-local static mutex, constructed by the first use.
 */
#include "crypto/CipherContextLock.h"

std::mutex& CipherContextLock() {
  static std::mutex lock;
  return lock;
}
