#pragma once
// Building a window from its held description.
#include <string>

#include "platform/components/Component.h"

// Reads the description into the window once for every class level between
// the stop class and the window's own class, the level next to the stop class
// first. Holds the write side of the global name-space lock (nested inside the
// constructor's) and, unless the window is already loading or inline, brackets
// the reads in a global loading list of its own.
void LoadFormDescription(TComponent* window, const TComponentClass* stopClass,
                         const std::string& description);
