#pragma once
#include "formstore/FormDescriptionStore.h"

// The About window's description.
extern FormDescriptionStore myUnitAbout;
