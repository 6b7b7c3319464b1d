#pragma once
// Shared by the per-system file replacements; not for other callers.
#include <string>

#include "platform/runtime/FileReplacement.h"

// The hook's verdict for a step: 0 to go on, else the code to fail with.
int RunFileStepHook(FileStep step);

// A fresh random name of the scratch-file form (IsScratchFileName).
std::u16string NewScratchFileName();
