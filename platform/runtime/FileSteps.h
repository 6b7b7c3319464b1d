#pragma once
// The test hook's side that each system's file replacement calls; not for
// other callers.
#include "platform/runtime/FileReplacement.h"

// The hook's verdict for a step: 0 to go on, else the code to fail with.
int RunFileStepHook(FileStep step);
