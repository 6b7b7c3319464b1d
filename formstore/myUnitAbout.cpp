#include "formstore/myUnitAbout.h"

#include "formstore/StoredImages.h"

FormDescriptionStore myUnitAbout(kUnitAboutImage, kUnitAboutImageSize);
