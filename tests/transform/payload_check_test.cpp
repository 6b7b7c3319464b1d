#include <gtest/gtest.h>

#include <random>

#include "crypto/CipherBuffer.h"
#include "crypto/TextEntryPoints.h"
#include "platform/runtime/AnsiText.h"
#include "tests/support/TestFiles.h"
#include "transform/Crc32.h"
#include "transform/PayloadCheck.h"
#include "transform/PictureTransform.h"

using testfiles::Bytes;
using testfiles::Fixture;
using testfiles::ReadBytes;

namespace {
std::u16string TypeOf(const std::u16string& name) { return name.substr(name.rfind(u'.') + 1); }

// The program's transformation of a file image: region searched in the bytes
// as they are, cipher over it.
void Transform(Bytes& image, const std::u16string& typeKey, const std::u16string& password, bool encrypt) {
  std::string keyText;
  DeriveKeyText(password, 3, true, keyText);
  const PayloadRegion region = FindPayloadRegion(image.data(), image.size(), typeKey);
  const int64_t length = static_cast<int64_t>(image.size()) - region.start - region.keptTail;
  CipherBuffer(image.data() + region.start, static_cast<uint32_t>(length), keyText, encrypt);
}

PayloadLook Look(const Bytes& image, const std::u16string& typeKey) {
  return InspectPayload(image.data(), image.size(), typeKey,
                        FindPayloadRegion(image.data(), image.size(), typeKey));
}

// The verdict when the region arrives in pieces of the given size.
PayloadLook LookInPieces(const Bytes& image, const std::u16string& typeKey, size_t piece) {
  const PayloadRegion region = FindPayloadRegion(image.data(), image.size(), typeKey);
  const size_t end = image.size() - region.keptTail;
  PayloadInspector inspector(typeKey, image.size(), region, image.data(), region.start, image.data() + end);
  for (size_t at = region.start; at < end; at += piece) {
    inspector.Feed(image.data() + at, std::min(piece, end - at));
  }
  return inspector.Verdict();
}

const char* Name(PayloadLook look) {
  return look == PayloadLook::Plain ? "plain" : look == PayloadLook::Scrambled ? "scrambled" : "unknown";
}

// Real pictures (tests/fixtures/SOURCES): progressive and EXIF JPEGs whose
// region starts at byte 0, a baseline JPEG and PNGs whose region starts after
// the scan header or "IDAT", a PNG of four IDAT chunks, palette, V5-header,
// 16-bit bit-field and 24-bit BMPs.
const char16_t* const kRealPictures[] = {
    u"check-progressive.jpg", u"check-exif.jpg",  u"check-baseline.jpg",   u"check-idat4.png",
    u"check-icc.png",         u"photo.png",       u"check-pal8.bmp",       u"check-pal8v5.bmp",
    u"check-rgb24.bmp",       u"check-rgb16-565.bmp", u"photo.bmp",
};

TEST(PayloadCheck, RealPicturesArePlainAndEveryScrambledFormIsCaught) {
  for (const char16_t* name : kRealPictures) {
    const std::u16string type = TypeOf(name);
    SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
    const Bytes plain = ReadBytes(Fixture(name));
    Bytes encrypted = plain;
    Transform(encrypted, type, u"vornik", true);
    Bytes wrong = encrypted;
    Transform(wrong, type, u"not vornik", false);
    Bytes twiceThenOnce = encrypted;
    Transform(twiceThenOnce, type, u"vornik", true);
    Transform(twiceThenOnce, type, u"vornik", false);
    const std::pair<const char*, std::pair<const Bytes*, PayloadLook>> cases[] = {
        {"plain", {&plain, PayloadLook::Plain}},
        {"encrypted", {&encrypted, PayloadLook::Scrambled}},
        {"wrong password", {&wrong, PayloadLook::Scrambled}},
        {"encrypted twice, decrypted once", {&twiceThenOnce, PayloadLook::Scrambled}},
    };
    for (const auto& [what, c] : cases) {
      SCOPED_TRACE(what);
      EXPECT_STREQ(Name(Look(*c.first, type)), Name(c.second));
      // Fed in pieces, state carried across their boundaries, the verdict is the same.
      for (const size_t piece : {size_t{1}, size_t{3}, size_t{4093}}) {
        EXPECT_STREQ(Name(LookInPieces(*c.first, type, piece)), Name(c.second)) << "pieces of " << piece;
      }
    }
  }
}

Bytes Noise(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// The BMP's pixels replaced by size bytes of noise.
void NoisePixels(Bytes& b, size_t size) {
  const Bytes noise = Noise(size, 11);
  b.resize(54);
  b.insert(b.end(), noise.begin(), noise.end());
}

// The PNG's first IDAT chunk (length at 104, data from 112) made length
// bytes long, a zlib header and noise, its CRC right or wrong, then IEND.
void LongFirstChunk(Bytes& b, size_t length, bool crcRight) {
  const Bytes zlibHeader(b.begin() + 112, b.begin() + 114);
  const Bytes iend(b.end() - 12, b.end());
  Bytes data = Noise(length, 13);
  std::copy(zlibHeader.begin(), zlibHeader.end(), data.begin());
  b.resize(104);
  for (const int shift : {24, 16, 8, 0}) b.push_back(static_cast<uint8_t>(length >> shift));
  const uint8_t type[] = {'I', 'D', 'A', 'T'};
  b.insert(b.end(), std::begin(type), std::end(type));
  b.insert(b.end(), data.begin(), data.end());
  const uint32_t crc = Crc32Update(Crc32Update(0, type, 4), data.data(), data.size()) ^ (crcRight ? 0 : 1);
  for (const int shift : {24, 16, 8, 0}) b.push_back(static_cast<uint8_t>(crc >> shift));
  b.insert(b.end(), iend.begin(), iend.end());
}

// A segment in the baseline JPEG's entropy-coded data, after 4,200 bytes of
// it, whose length reaches the region's end (the end-of-image marker) or
// beyond it by `past` bytes.
void SegmentToTheEnd(Bytes& b, size_t past) {
  const size_t at = 623 + 4200, data = 600;
  b.erase(b.begin() + at + 4 + data, b.end() - 2);
  const size_t length = 2 + data + past;
  b[at] = 0xFF, b[at + 1] = 0xC4, b[at + 2] = static_cast<uint8_t>(length >> 8);
  b[at + 3] = static_cast<uint8_t>(length);
}

struct Damage {
  const char* what;
  const char16_t* fixture;
  void (*apply)(Bytes& image);
  PayloadLook expected;
};

// Offsets below: the baseline JPEG's entropy-coded data starts at 623; the
// PNG's first IDAT chunk has its length at 104 and its 8,192 data bytes from
// 112; the palette BMP has 252 palette entries from 54, pixels from 1,062.
const Damage kDamages[] = {
    {"JPEG entropy data holding FF 12", u"check-baseline.jpg",
     [](Bytes& b) { b[2000] = 0xFF, b[2001] = 0x12; }, PayloadLook::Scrambled},
    {"JPEG entropy data holding FF BF", u"check-baseline.jpg",
     [](Bytes& b) { b[2000] = 0xFF, b[2001] = 0xBF; }, PayloadLook::Scrambled},
    {"JPEG stuffed byte, restart marker and fill bytes", u"check-baseline.jpg",
     [](Bytes& b) {
       b[2000] = 0xFF, b[2001] = 0x00, b[3000] = 0xFF, b[3001] = 0xD3;
       b[4000] = 0xFF, b[4001] = 0xFF, b[4002] = 0xD5;
     },
     PayloadLook::Plain},
    {"JPEG segment running past the region", u"check-baseline.jpg",
     [](Bytes& b) { b[2000] = 0xFF, b[2001] = 0xC4, b[2002] = 0xF0, b[2003] = 0x00; },
     PayloadLook::Scrambled},
    {"JPEG with a premature end marker", u"check-baseline.jpg",
     [](Bytes& b) { b[2000] = 0xFF, b[2001] = 0xD9; }, PayloadLook::Scrambled},
    {"JPEG too short to tell", u"check-baseline.jpg", [](Bytes& b) { b.erase(b.begin() + 2000, b.end() - 2); },
     PayloadLook::Unknown},
    {"PNG first IDAT byte changed: CRC mismatch", u"check-idat4.png", [](Bytes& b) { b[200] ^= 1; },
     PayloadLook::Scrambled},
    {"PNG without a zlib header", u"check-idat4.png", [](Bytes& b) { b[112] ^= 0x80; },
     PayloadLook::Scrambled},
    {"PNG chunk running past the region", u"check-idat4.png",
     [](Bytes& b) { b[104] = 0x10; }, PayloadLook::Unknown},
    {"BMP of pure noise", u"check-rgb24.bmp",
     [](Bytes& b) {
       const Bytes noise = Noise(b.size() - 54, 7);
       std::copy(noise.begin(), noise.end(), b.begin() + 54);
     },
     PayloadLook::Scrambled},
    {"BMP under 4 KiB", u"check-rgb24.bmp", [](Bytes& b) { b.resize(54 + 4000); }, PayloadLook::Unknown},
    {"BMP of noise, 4 KiB exactly", u"check-rgb24.bmp", [](Bytes& b) { NoisePixels(b, 4096); },
     PayloadLook::Scrambled},
    {"BMP of noise, a byte short of 4 KiB", u"check-rgb24.bmp", [](Bytes& b) { NoisePixels(b, 4095); },
     PayloadLook::Unknown},
    {"PNG whose first chunk ends at 1 MiB", u"check-idat4.png",
     [](Bytes& b) { LongFirstChunk(b, PayloadInspector::kExaminedBytes - 4, true); }, PayloadLook::Plain},
    {"PNG whose first chunk ends at 1 MiB, CRC wrong", u"check-idat4.png",
     [](Bytes& b) { LongFirstChunk(b, PayloadInspector::kExaminedBytes - 4, false); }, PayloadLook::Scrambled},
    {"PNG whose first chunk ends a byte after 1 MiB", u"check-idat4.png",
     [](Bytes& b) { LongFirstChunk(b, PayloadInspector::kExaminedBytes - 3, true); }, PayloadLook::Unknown},
    {"JPEG segment ending where the region ends", u"check-baseline.jpg",
     [](Bytes& b) { SegmentToTheEnd(b, 0); }, PayloadLook::Plain},
    {"JPEG segment ending a byte after the region", u"check-baseline.jpg",
     [](Bytes& b) { SegmentToTheEnd(b, 1); }, PayloadLook::Scrambled},
    {"BMP palette with alpha bytes set", u"check-pal8.bmp",
     [](Bytes& b) {
       for (size_t i = 54 + 3; i < 1062; i += 4) b[i] = 0x80;
     },
     PayloadLook::Plain},
    {"BMP scrambled palette, real pixels", u"check-pal8.bmp",
     [](Bytes& b) {
       const Bytes noise = Noise(1008, 9);
       std::copy(noise.begin(), noise.end(), b.begin() + 54);
     },
     PayloadLook::Plain},
};

TEST(PayloadCheck, EachRuleOnADamagedRealPicture) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    Bytes image = ReadBytes(Fixture(d.fixture));
    d.apply(image);
    const std::u16string type = TypeOf(d.fixture);
    EXPECT_STREQ(Name(Look(image, type)), Name(d.expected));
    EXPECT_STREQ(Name(LookInPieces(image, type, 5)), Name(d.expected));
  }
}

TEST(PayloadCheck, EmptyAndForeignRegionsAreUnknown) {
  const Bytes bmp = ReadBytes(Fixture(u"check-rgb24.bmp"));
  EXPECT_EQ(InspectPayload(bmp.data(), 54, u"bmp", {54, 0}), PayloadLook::Unknown);
  EXPECT_EQ(InspectPayload(bmp.data(), bmp.size(), u"gif", {0, 0}), PayloadLook::Unknown);
  EXPECT_EQ(InspectPayload(bmp.data(), 10, u"png", {0, 12}), PayloadLook::Unknown);
}
}  // namespace
