#pragma once
// The question before keying with a password that the ANSI code page cannot
// hold: its missing characters all become "?" or look-alikes, so other
// passwords would open the picture too.
#include <cstdint>

// True when the user answers Yes (No is the default).
bool AskToUsePasswordOutsideCodePage(uint32_t codePage);
