#pragma once
// The buffer cipher's entry: AES in CBC mode over a range of
// memory in place, keyed from a key text. Uses the process-wide AesContext;
// not re-entrant.
#include <cstdint>
#include <string>

// Encrypts (encrypt set) or decrypts the length bytes at data in place. The
// key is the key text's bytes in the ANSI code page (at most 256 of them are
// passed on, of which AES uses the first 32); the start vector is
// E_K(16 x 0xFF). The range is walked in pieces of 512 KiB with the chaining
// carried across, which gives the same bytes as one CBC pass; a trailing
// partial block is XORed with E_K(last chaining block). The context is
// cleared on every way out. An empty key text leaves the range unchanged.
void CipherBuffer(uint8_t* data, uint32_t length, const std::u16string& keyText, bool encrypt);
