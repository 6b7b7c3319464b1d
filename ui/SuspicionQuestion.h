#pragma once
// The question the password window asks before it writes a picture that the
// payload check finds suspicious.
#include <string>

#include "transform/Suspicion.h"

// Warning icon, Yes and No, No the default: true only for Yes. Among many
// pictures the question begins with the picture's path, on a line of its own.
bool AskToWriteAnyway(Suspicion suspicion, const std::u16string& path = {});

// Among many pictures with more to come: the same question, naming the
// picture, with the check box "对其余文件同样处理" that applies the answer to
// the rest of the batch's pictures with the same doubt.
struct WriteAnswer {
  bool write = false;
  bool forTheRest = false;
};
WriteAnswer AskToWriteAnywayForTheRest(Suspicion suspicion, const std::u16string& path);
