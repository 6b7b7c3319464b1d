#include "formstore/myUnitMain.h"

#include "formstore/StoredImages.h"

FormDescriptionStore myUnitMain(kUnitMainImage, kUnitMainImageSize);
