#pragma once
// The question the password window asks before it writes a picture that the
// payload check finds suspicious.
#include "transform/Suspicion.h"

// Warning icon, Yes and No, No the default: true only for Yes.
bool AskToWriteAnyway(Suspicion suspicion);
