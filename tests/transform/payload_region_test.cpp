#include <gtest/gtest.h>

#include <vector>

#include "transform/PictureTransform.h"

namespace {
struct RegionCase {
  const char* name;
  std::u16string typeKey;
  size_t size;
  std::vector<std::pair<size_t, std::vector<uint8_t>>> tags;  // bytes placed at offsets
  int32_t start;
  int32_t keptTail;
};

const std::vector<uint8_t> kScan = {0x00, 0x3F, 0x00};
const std::vector<uint8_t> kIdat = {'I', 'D', 'A', 'T'};

class FindPayloadRegionTest : public ::testing::TestWithParam<RegionCase> {};

TEST_P(FindPayloadRegionTest, FollowsTheRegionRules) {
  const RegionCase& c = GetParam();
  // Filler that never forms a tag, so only the placed tags can match.
  std::vector<uint8_t> image(c.size, 0x11);
  for (const auto& [offset, bytes] : c.tags) {
    for (size_t i = 0; i < bytes.size() && offset + i < image.size(); ++i) {
      image[offset + i] = bytes[i];
    }
  }
  const PayloadRegion region =
      FindPayloadRegion(image.data(), static_cast<int64_t>(image.size()), c.typeKey);
  EXPECT_EQ(region.start, c.start);
  EXPECT_EQ(region.keptTail, c.keptTail);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, FindPayloadRegionTest,
    ::testing::Values(
        RegionCase{"BmpFixedHeader", u"bmp", 2000, {}, 54, 0},
        RegionCase{"BmpShorterThanHeader", u"bmp", 10, {}, 54, 0},
        RegionCase{"JpgFirstPosition", u"jpg", 2000, {{609, kScan}}, 612, 2},
        RegionCase{"JpgLastPosition", u"jpg", 2000, {{709, kScan}}, 712, 2},
        RegionCase{"JpgFirstOfTwo", u"jpg", 2000, {{650, kScan}, {620, kScan}}, 623, 2},
        RegionCase{"JpgBeforeWindow", u"jpg", 2000, {{608, kScan}}, 0, 2},
        RegionCase{"JpgAfterWindow", u"jpg", 2000, {{710, kScan}}, 0, 2},
        RegionCase{"JpgShortFile", u"jpg", 100, {}, 0, 2},
        RegionCase{"JpgTagEndsTheFile", u"jpg", 612, {{609, kScan}}, 612, 2},
        RegionCase{"JpgTagCutByTheEnd", u"jpg", 611, {{609, kScan}}, 0, 2},
        RegionCase{"PngFirstPosition", u"png", 2000, {{8, kIdat}}, 12, 12},
        RegionCase{"PngLastPosition", u"png", 2000, {{1031, kIdat}}, 1035, 12},
        RegionCase{"PngAfterWindow", u"png", 2000, {{1032, kIdat}}, 0, 12},
        RegionCase{"PngInSignature", u"png", 2000, {{4, kIdat}}, 0, 12},
        RegionCase{"PngTagCutByTheEnd", u"png", 11, {{8, kIdat}}, 0, 12},
        RegionCase{"PngEmpty", u"png", 0, {}, 0, 12},
        RegionCase{"OtherType", u"gif", 2000, {{8, kIdat}, {609, kScan}}, 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TypeKey, IsTheLowerCasedExtensionWithoutItsDot) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"C:\\Pics\\Photo.JPG", u"jpg"}, {u"a.tar.bmp", u"bmp"}, {u"noext", u""},
      {u"name.", u""},                  {u"x.Png", u"png"},     {u"C:\\a.b\\c", u""},
  };
  for (const auto& [path, key] : cases) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    EXPECT_EQ(TypeKeyOf(path), key);
  }
}

TEST(IsUnsupportedType, AcceptsOnlyTheThreePictureTypes) {
  for (const std::u16string key : {u"bmp", u"jpg", u"png"}) EXPECT_FALSE(IsUnsupportedType(key));
  for (const std::u16string key : {u"jpeg", u"gif", u"", u"Jpg", u"bmp ", u"pn"}) {
    EXPECT_TRUE(IsUnsupportedType(key));
  }
}
}  // namespace
