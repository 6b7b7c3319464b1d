#pragma once
#include "formstore/FormDescriptionStore.h"

// The main window's description.
extern FormDescriptionStore myUnitMain;
