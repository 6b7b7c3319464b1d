#pragma once
// Opening documents and links the way Explorer does.
#include <string>

// Hands the target to the shell's default action; nothing is reported if
// nothing can open it.
void ShellOpen(const std::u16string& target);
