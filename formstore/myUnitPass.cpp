#include "formstore/myUnitPass.h"

#include "formstore/StoredImages.h"

FormDescriptionStore myUnitPass(kUnitPassImage, kUnitPassImageSize);
