#pragma once
// Names in the order Explorer lists them: a run of digits counts as a number
// ("2" before "10") and letters compare without case.
#include <string>

// True if Explorer lists a before b.
bool ExplorerOrderLess(const std::u16string& a, const std::u16string& b);
