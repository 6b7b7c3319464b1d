#pragma once
// The question when pictures brought to the main window are some encrypted,
// some plain: encrypt them, decrypt them, or neither.
#include <optional>

#include "transform/ActionByLook.h"

// True to encrypt, false to decrypt, nullopt when the user cancels.
std::optional<bool> AskEncryptOrDecrypt(const LookCounts& counts);
