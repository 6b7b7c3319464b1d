#pragma once
// Puts a window built from its description in the user's language: every
// caption its table names (ui/FormWords.h) takes the catalogue's text.
#include "ui/FormWords.h"

class TForm;

// Throws std::logic_error when the window has no such component or the
// property is none that a table may name: the tables and the descriptions
// are checked against each other, so this is a fault of the build.
void PutInUserLanguage(TForm& form, const FormWords& words);
