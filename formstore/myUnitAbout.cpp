/*
 * Ties the generated About image to its key and both sizes.
 */
#include "formstore/myUnitAbout.h"

#include "formstore/StoreKeys.h"
#include "formstore/StoredImages.h"

FormDescriptionStore myUnitAbout(kUnitAboutImage, kUnitAboutImageSize, kUnitAboutKey, sizeof kUnitAboutKey);
