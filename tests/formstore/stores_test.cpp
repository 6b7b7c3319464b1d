/*
 * Checks the three global description stores: each must unpack to a component stream whose root
 * has the expected class, and the packed images must not contain readable pieces of such streams.
 * The stores outlive the test, so each description is released once it has been read.
 */
#include <gtest/gtest.h>

#include <string>

#include "formstore/StoreKeys.h"
#include "formstore/StoredImages.h"
#include "formstore/myUnitAbout.h"
#include "formstore/myUnitMain.h"
#include "formstore/myUnitPass.h"
#include "platform/components/ComponentStreamReader.h"

namespace {
struct StoreCase {
  const char* className;
  FormDescriptionStore* store;
  const uint8_t* image;
  size_t imageSize;
};

TEST(Stores, EachUnpacksToItsWindowsDescription) {
  EXPECT_EQ(sizeof kUnitMainKey, 100u);
  EXPECT_EQ(sizeof kUnitAboutKey, 184u);
  EXPECT_EQ(sizeof kUnitPassKey, 100u);
  const StoreCase cases[] = {
      {"TFormMain", &myUnitMain, kUnitMainImage, kUnitMainImageSize},
      {"TFormAbout", &myUnitAbout, kUnitAboutImage, kUnitAboutImageSize},
      {"TFormPass", &myUnitPass, kUnitPassImage, kUnitPassImageSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    c.store->UnpackDescription();
    const std::string& description = c.store->Description();
    // ReadComponentTree throws when the signature is missing, so the test stops here with a plain
    // failure instead.
    ASSERT_EQ(description.compare(0, 4, "TPF0"), 0);
    EXPECT_EQ(ReadComponentTree(description).className, c.className);
    c.store->ReleaseDescription();
  }
}

TEST(Stores, ImagesShowNoTraceOfTheDescriptions) {
  const std::string traces[] = {"TPF0", "TFormPass", "lbePass", "Button1", "Caption",
                                "OnClick", "TLabeledEdit", "example.com"};
  for (const auto& [image, size] : {std::pair{kUnitMainImage, kUnitMainImageSize},
                                    std::pair{kUnitAboutImage, kUnitAboutImageSize},
                                    std::pair{kUnitPassImage, kUnitPassImageSize}}) {
    // The size is given explicitly because the image is binary, and a zero byte in it must not end
    // the search early.
    const std::string bytes(reinterpret_cast<const char*>(image), size);
    for (const std::string& trace : traces) {
      EXPECT_EQ(bytes.find(trace), std::string::npos) << trace;
    }
  }
}
}  // namespace
