#pragma once
// Pictures brought to the program without a verb (dropped on its window or
// chosen there) say by their looks what is to be done to them: a verb
// names the action, these name none.
#include <cstddef>
#include <string>
#include <vector>

#include "transform/PayloadCheck.h"

enum class LookedAction {
  Encrypt,  // none looks encrypted
  Decrypt,  // every one that can be judged looks encrypted
  Ask,      // some look encrypted and some plain
};

// How many of the pictures look which way; those the check cannot judge
// (too small, damaged, unreadable) count for neither.
struct LookCounts {
  size_t encrypted = 0;
  size_t plain = 0;
};

LookedAction ActionByLook(const LookCounts& counts);

// Looks at the pictures the paths stand for: a folder for its own pictures,
// as the folder verbs list them before "include subfolders" is ticked.
LookCounts CountLooks(const std::vector<std::u16string>& paths);
