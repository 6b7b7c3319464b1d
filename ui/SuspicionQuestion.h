#pragma once
// The question the password window asks before it writes a picture that the
// payload check finds suspicious.
#include <string>

#include "transform/Suspicion.h"

// Warning icon, Yes and No, No the default: true only for Yes. Among many
// pictures the question begins with the picture's path, on a line of its own.
bool AskToWriteAnyway(Suspicion suspicion, const std::u16string& path = {});
