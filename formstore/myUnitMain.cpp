/*
 * Ties the generated main window image to its key and both sizes.
 */
#include "formstore/myUnitMain.h"

#include "formstore/StoreKeys.h"
#include "formstore/StoredImages.h"

FormDescriptionStore myUnitMain(kUnitMainImage, kUnitMainImageSize, kUnitMainKey, sizeof kUnitMainKey);
