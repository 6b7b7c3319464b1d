#pragma once
// The part of a window constructor that builds the window from its held
// description. The constructor's object holds the write side of the global
// name-space lock from before the bare form is made (ConstructionLock, a
// base class listed before TForm) until this returns.
#include <string>

#include "platform/components/NameSpaceLock.h"
#include "ui/FormWords.h"

class TForm;

// A window constructor's hold on the name space: a base class listed before
// TForm, so it is taken before the bare form is made.
using ConstructionLock = NameSpaceWriteLock;

// Reads the description into the bare form with fsCreating set, puts its
// captions in the user's language, runs the create step at once if the
// description asks for the old order, and releases the lock, also when
// reading fails. The create step thus always sees the captions the user reads.
void BuildFormFromDescription(TForm* form, ConstructionLock& lock, const std::string& description,
                              const FormWords& words);
