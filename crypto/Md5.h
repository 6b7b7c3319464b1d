#pragma once
// MD5 message digest (RFC 1321) over one process-wide context.
// Plain module-level state, not re-entrant: one digest at a time, on one thread.
#include <cstdint>
#include <string>

struct Md5ContextData {
  uint32_t bitCountHigh;  // upper 32 bits of the number of message bits so far
  uint32_t bitCountLow;   // lower 32 bits of that number
  uint32_t bufferFill;    // message bytes waiting in buffer, 0 to 63
  uint32_t state[4];      // chaining words A, B, C, D
  uint8_t buffer[64];     // block being gathered; zero from bufferFill to the end
  uint8_t digest[16];     // last finalised digest: A, B, C, D, each LSB first
};

// The single process-wide context; every field is zero at start-up. Only
// one transformation may run at a time: crypto/CipherContextLock.h.
extern Md5ContextData Md5Context;

// Zeroes the bit count, the fill, the block buffer and the state; not the digest.
void Md5Clear();
// Md5Clear, then the initial state words of RFC 1321 section 3.3.
void Md5Init();
// Appends length bytes to the message.
void Md5Update(const uint8_t* data, uint32_t length);
// Processes the 64-byte block buffer into the state, then empties the buffer.
void Md5Transform();
// Ends the message, stores the digest, clears the context and writes the
// digest's 32 uppercase hexadecimal digits (no terminator).
void Md5FinalHexDigits(char digits[32]);
// The same into a string (previous content discarded).
void Md5FinalHex(std::string& result);
