#pragma once
// Md5Context (crypto/Md5.h) and AesContext (crypto/Aes.h) are one per
// process and not re-entrant, so only one transformation may run at a time
// in a process: whoever runs one holds this lock from the key's derivation
// to the swap.
#include <mutex>

std::mutex& CipherContextLock();
