#pragma once
// A run's key from a password the test names.
#include <string>

#include "transform/PictureKey.h"

inline PictureKey KeyOf(std::u16string password) { return PictureKey::TakeFrom(password); }
