#pragma once
// Writes a component tree in the text form that ParseFormText reads, for
// reviewing compiled descriptions. Parsing the result gives the same tree
// except where the text form has one spelling for several encodings: integers
// come back in their smallest type, strings in the type their characters
// call for, and Extended values with double precision.
#include <string>

#include "platform/components/ComponentTree.h"

// Throws std::runtime_error for what the text form cannot spell: names that
// are not identifiers, identifier values that read as True, False or nil, an
// empty class name, and reals that are infinite or not a number.
std::string WriteFormText(const ComponentNode& root);
