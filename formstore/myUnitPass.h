#pragma once
#include "formstore/FormDescriptionStore.h"

// The password window's description.
extern FormDescriptionStore myUnitPass;
