#pragma once
// The buffer cipher: AES in CBC mode over a range of memory in place, keyed
// by bytes. Uses the process-wide AesContext; not re-entrant. The entry
// taking a key text is in crypto/TextEntryPoints.h.
#include <cstdint>
#include <string_view>

// Encrypts (encrypt set) or decrypts the length bytes at data in place. At
// most 256 key bytes are passed on, of which AES uses the first 32; the start
// vector is E_K(16 x 0xFF). The range is walked in pieces of 512 KiB with the
// chaining carried across, which gives the same bytes as one CBC pass; a
// trailing partial block is XORed with E_K(last chaining block). The context
// is cleared afterwards. An empty key leaves the range unchanged.
void CipherBuffer(uint8_t* data, uint32_t length, std::string_view key, bool encrypt);
