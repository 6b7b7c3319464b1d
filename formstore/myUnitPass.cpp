/*
 * Ties the generated password window image to its key and both sizes.
 */
#include "formstore/myUnitPass.h"

#include "formstore/StoreKeys.h"
#include "formstore/StoredImages.h"

FormDescriptionStore myUnitPass(kUnitPassImage, kUnitPassImageSize, kUnitPassKey, sizeof kUnitPassKey);
