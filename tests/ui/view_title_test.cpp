#include <gtest/gtest.h>

#include "text/Language.h"
#include "ui/ViewTitle.h"

namespace {
TEST(ViewTitle, SaysNamePlaceAndZoom) {
  struct Case {
    ViewTitleParts parts;
    std::u16string title;
  } cases[] = {
      {{u"3.bmp", false, 3, 10, 0.75}, u"3.bmp - 3/10 - 75% - Vornik精灵"},
      {{u"照片.jpg", true, 1, 2, 1.0}, u"照片.jpg（未加密） - 1/2 - 100% - Vornik精灵"},
      // Alone in its folder: no place.
      {{u"a.png", false, 1, 1, 2.0}, u"a.png - 200% - Vornik精灵"},
      // Nothing shown yet, or nothing to show: no zoom.
      {{u"b.bmp", false, 2, 2, std::nullopt}, u"b.bmp - 2/2 - Vornik精灵"},
      {{u"tiny.jpg", false, 1, 1, 1.0 / 64}, u"tiny.jpg - 2% - Vornik精灵"},
      {{u"huge.jpg", false, 1, 1, 0.001}, u"huge.jpg - 1% - Vornik精灵"},
      {{u"z.jpg", false, 1, 3, 0.3333}, u"z.jpg - 1/3 - 33% - Vornik精灵"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ViewTitle(c.parts), c.title);
  }
}

TEST(ViewTitle, SpeaksTheUsersLanguage) {
  SetUserLanguage(Language::English);
  const std::u16string english = ViewTitle({u"photo.jpg", true, 1, 2, 0.5});
  SetUserLanguage(Language::Chinese);
  EXPECT_EQ(english, u"photo.jpg (not encrypted) - 1/2 - 50% - Vornik精灵");
}
}  // namespace
