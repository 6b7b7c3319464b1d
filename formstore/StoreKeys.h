#pragma once
// The keys that scramble the stored description images, one per window. They
// only keep the descriptions from showing as text in the program's data; they
// protect nothing of the user's.
#include <cstddef>
#include <cstdint>

extern const uint8_t kUnitMainKey[100];
extern const uint8_t kUnitAboutKey[184];
extern const uint8_t kUnitPassKey[100];
