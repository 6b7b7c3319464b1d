#pragma once
// The test hook's side that each system's file replacement calls; not for
// other callers.
#include "platform/runtime/BlockedWrite.h"
#include "platform/runtime/FileReplacement.h"

// The hook's verdict for a step: 0 to go on, else the code to fail with.
int RunFileStepHook(FileStep step);

// Raises the failure of STEP with the system's CODE for SOURCE; each system
// words it (Windows tells a write it blocked despite the permissions apart).
[[noreturn]] void RaiseReplacementFailure(ReplacementStep step, int code, SourceFile& source);
