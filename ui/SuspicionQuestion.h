#pragma once
// The question the password window asks before it writes a picture that the
// payload check finds suspicious.
#include <string>

#include "transform/BatchRules.h"

// Warning icon, Yes and No, No the default: Yes writes, No is the
// question's onNo. `shownPath`, when given, begins the question on a line of
// its own. With more to come the check box "do the same for the rest" applies the
// answer to the rest of the batch's pictures with the same doubt.
DoubtAnswer AskToWriteAnyway(const DoubtQuestion& question, const std::u16string& shownPath);
