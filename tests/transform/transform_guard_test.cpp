#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "crypto/TextEntryPoints.h"
#include "platform/runtime/AnsiText.h"
#include "platform/runtime/FileSystem.h"
#include "tests/support/ReferenceCipher.h"
#include "tests/support/TestFiles.h"
#include "text/UserTexts.h"
#include "transform/Crc32.h"
#include "transform/PictureLook.h"
#include "transform/PictureTransform.h"
#include "transform/TransformGuard.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using testfiles::Bytes;
using testfiles::Fixture;
using testfiles::ReadBytes;
using testfiles::ReferenceCipher;
using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
// Found once with tests/transform/find_tag_password on check-exif.jpg (a
// JPEG whose scan header lies at 8,604, so it is encrypted from byte 0): the
// 55,257th password of "tag-0", "tag-1", ... puts 00 3F 00 into bytes
// 609-711 of the ciphertext, where decryption would look for the scan tag.
constexpr char16_t kTagInWindowPassword[] = u"tag-55256";

// write: true to write the doubted result, false to refuse it.
TransformOptions Answering(std::function<bool(Suspicion)> write) {
  TransformOptions options;
  options.answer = [write = std::move(write)](Suspicion suspicion) {
    return DoubtAnswer{write(suspicion) ? DoubtAction::Write : DoubtAction::Refuse, false};
  };
  return options;
}

// What the program writes without any check: the region as found, the cipher.
Bytes TodaysBytes(Bytes image, const std::u16string& typeKey, const std::u16string& password,
                  bool encrypt) {
  const PayloadRegion region = FindPayloadRegion(image.data(), image.size(), typeKey);
  const int64_t length = static_cast<int64_t>(image.size()) - region.start - region.keptTail;
  return ReferenceCipher(std::move(image), static_cast<size_t>(region.start), static_cast<size_t>(length),
                         password, encrypt);
}

void PutBe32(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBe32(out, Crc32Update(0, out.data() + typeAt, out.size() - typeAt));
}

// A grey PNG of about 470 KB of noise in one IDAT chunk: a zlib stream of
// stored blocks, so its size is known without a compressor.
Bytes LargePlainPng() {
  constexpr uint32_t kWidth = 1000, kHeight = 470;
  Bytes raw;
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < kHeight; ++y) {
    raw.push_back(0);  // no filter
    for (uint32_t x = 0; x < kWidth; ++x) {
      noise = noise * 1103515245u + 12345u;
      raw.push_back(static_cast<uint8_t>(noise >> 16));
    }
  }
  Bytes zlib = {0x78, 0x01};
  for (size_t at = 0; at < raw.size(); at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    zlib.push_back(at + n == raw.size() ? 1 : 0);
    zlib.push_back(static_cast<uint8_t>(n));
    zlib.push_back(static_cast<uint8_t>(n >> 8));
    zlib.push_back(static_cast<uint8_t>(~n));
    zlib.push_back(static_cast<uint8_t>(~n >> 8));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  uint32_t a = 1, b = 0;
  for (const uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(zlib, (b << 16) | a);
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  PutBe32(header, kWidth);
  PutBe32(header, kHeight);
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", {});
  return png;
}

struct Flow {
  const char* what;
  const char16_t* fixture;
  bool encrypt;
  const char16_t* password;
  Suspicion expected;
};

const Flow kFlows[] = {
    {"encrypting a plain picture", u"photo.png", true, u"vornik", Suspicion::None},
    {"encrypting a picture the check cannot judge", u"photo.jpg", true, u"vornik", Suspicion::None},
    {"decrypting with the right password", u"photo-vornik.bmp", false, u"vornik", Suspicion::None},
    {"encrypting twice", u"photo-vornik.png", true, u"vornik", Suspicion::LooksEncrypted},
    {"encrypting a plain JPEG from byte 0", u"check-progressive.jpg", true, u"vornik", Suspicion::None},
    {"decrypting a plain picture", u"check-pal8.bmp", false, u"vornik", Suspicion::LooksPlain},
    {"decrypting with a wrong password", u"photo-vornik.png", false, u"Vornik", Suspicion::ResultScrambled},
    {"decrypting a JPEG with a wrong password", u"photo-mima-gbk.jpg", false, u"vornik",
     Suspicion::ResultScrambled},
};

// Each flow through the real file: the question asked, "No" leaves the file
// as it was, "Yes" writes exactly what the program wrote without the check.
TEST(TransformGuard, AsksAboutSuspiciousResultsAndWritesOnlyOnYes) {
  for (const Flow& f : kFlows) {
    SCOPED_TRACE(f.what);
    TempDir dir;
    const std::u16string name = f.fixture;
    const auto path = dir / name;
    const Bytes before = ReadBytes(Fixture(name));
    const Bytes today = TodaysBytes(before, name.substr(name.rfind(u'.') + 1), f.password, f.encrypt);
    for (const bool yes : {false, true}) {
      WriteBytes(path, before);
      std::vector<Suspicion> asked;
      const bool written = TransformPicture(U16(path), f.encrypt, f.password, Answering([&](Suspicion s) {
                             asked.push_back(s);
                             return yes;
                           })).IsWritten();
      if (f.expected == Suspicion::None) {
        EXPECT_TRUE(asked.empty());
      } else {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], f.expected);
      }
      const bool shouldWrite = yes || f.expected == Suspicion::None;
      EXPECT_EQ(written, shouldWrite);
      EXPECT_EQ(ReadBytes(path), shouldWrite ? today : before) << (yes ? "Yes" : "No");
    }
  }
}

// Before any password, the picture itself tells what the guard will ask
// about it: an encrypted one when encrypting, a plain one when decrypting.
// A wrong password shows only once it is tried.
TEST(TransformGuard, LookBeforePasswordForeseesWhatThePictureShows) {
  std::vector<std::u16string> paths[2];
  size_t suspicious[2] = {};
  TempDir dir;
  for (const Flow& f : kFlows) {
    SCOPED_TRACE(f.what);
    const Suspicion foreseen =
        f.expected == Suspicion::ResultScrambled ? Suspicion::None : f.expected;
    EXPECT_EQ(LookBeforePassword(U16(Fixture(f.fixture)), f.encrypt), foreseen);
    paths[f.encrypt].push_back(U16(Fixture(f.fixture)));
    if (foreseen != Suspicion::None) ++suspicious[f.encrypt];
  }
  // A payload read in more than one piece: a plain PNG of 470 KB whose one
  // IDAT chunk's checksum covers them all.
  WriteBytes(dir / u"large.png", LargePlainPng());
  EXPECT_EQ(LookBeforePassword(U16(dir / u"large.png"), true), Suspicion::None);
  EXPECT_EQ(LookBeforePassword(U16(dir / u"large.png"), false), Suspicion::LooksPlain);
  EXPECT_EQ(LookBeforePassword(U16(dir / u"missing.png"), true), Suspicion::None);
  WriteBytes(dir / u"short.png", {0x89, 'P', 'N', 'G'});
  EXPECT_EQ(LookBeforePassword(U16(dir / u"short.png"), false), Suspicion::None);

  // A selection: one line for all of them.
  const EarlyLook encrypting = LookBeforePassword(paths[1], true);
  EXPECT_EQ(encrypting.count, suspicious[1]);
  const std::vector<std::u16string> twice(3, U16(Fixture(u"photo-vornik.png")));
  EXPECT_EQ(EarlyLookText(LookBeforePassword(twice, true)), u"3 张图片似乎已经加密过");
  const std::vector<std::u16string> plainOne{U16(Fixture(u"check-pal8.bmp"))};
  EXPECT_EQ(EarlyLookText(LookBeforePassword(plainOne, false)), u"这张图片似乎没有加密过");
  EXPECT_EQ(EarlyLookText(LookBeforePassword(std::vector<std::u16string>{U16(Fixture(u"photo.png"))}, true)), u"");

  // A read-only picture is said first: nothing will be written to it.
  const auto locked = dir / u"locked.png";
  WriteBytes(locked, ReadBytes(Fixture(u"photo-vornik.png")));
#ifdef _WIN32
  SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
#else
  chmod(locked.c_str(), 0444);
#endif
  EXPECT_EQ(EarlyLookText(LookBeforePassword(std::vector<std::u16string>{U16(locked)}, true)),
            ReadOnlyPictureReason());
  EXPECT_EQ(EarlyLookText(LookBeforePassword(std::vector<std::u16string>{U16(locked), U16(locked)}, true)),
            u"2 张图片是只读的，不会被修改");
#ifdef _WIN32
  SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

// What the question about a likely wrong password promises: the decryption
// written anyway is undone by encrypting again with that same password
// (answering Yes to "似乎已经加密过"), byte for byte, and the right password
// then restores the picture. It holds for every kind, for a payload found
// after its tag and for one taken from byte 0 alike; the one exception is a
// payload from byte 0 whose wrong decryption happens to put a tag into the
// search window, a few passwords in a million.
TEST(TransformGuard, AWrongDecryptionIsUndoneByEncryptingAgainWithTheSamePassword) {
  const struct {
    const char16_t* plain;
    const char16_t* name;
  } pictures[] = {
      {u"photo.bmp", u"p.bmp"}, {u"photo.jpg", u"p.jpg"}, {u"photo.png", u"p.png"},
      {u"check-progressive.jpg", u"from-byte-0.jpg"}, {u"check-exif.jpg", u"camera.jpg"},
  };
  for (const auto& picture : pictures) {
    SCOPED_TRACE(std::u16string(picture.name).size());
    TempDir dir;
    const auto path = dir / picture.name;
    const Bytes plain = ReadBytes(Fixture(picture.plain));
    WriteBytes(path, plain);
    const auto yes = Answering([](Suspicion) { return true; });
    ASSERT_TRUE(TransformPicture(U16(path), true, u"vornik", yes).IsWritten());
    const Bytes encrypted = ReadBytes(path);
    ASSERT_TRUE(TransformPicture(U16(path), false, u"Vornik", yes).IsWritten());
    EXPECT_NE(ReadBytes(path), encrypted);
    ASSERT_TRUE(TransformPicture(U16(path), true, u"Vornik", yes).IsWritten());
    EXPECT_EQ(ReadBytes(path), encrypted);
    ASSERT_TRUE(TransformPicture(U16(path), false, u"vornik", yes).IsWritten());
    EXPECT_EQ(ReadBytes(path), plain);
  }
}

TEST(TransformGuard, EncryptingTwiceAJpegFromByteZeroIsAskedAbout) {
  TempDir dir;
  const auto path = dir / u"p.jpg";
  WriteBytes(path, TodaysBytes(ReadBytes(Fixture(u"check-progressive.jpg")), u"jpg", u"vornik", true));
  std::vector<Suspicion> asked;
  EXPECT_FALSE(TransformPicture(U16(path), true, u"vornik", Answering([&](Suspicion s) {
                 asked.push_back(s);
                 return false;
               })).IsWritten());
  EXPECT_EQ(asked, std::vector<Suspicion>{Suspicion::LooksEncrypted});
}

// The ciphertext would hold a scan tag in the search window: decryption would
// start elsewhere and never restore the picture. Refused whatever the answer.
TEST(TransformGuard, RefusesAnEncryptionThatWouldNotDecryptBack) {
  TempDir dir;
  const auto path = dir / u"camera.jpg";
  const Bytes before = ReadBytes(Fixture(u"check-exif.jpg"));
  WriteBytes(path, before);
  // The fault itself: today's bytes decrypt to something else.
  const Bytes today = TodaysBytes(before, u"jpg", kTagInWindowPassword, true);
  ASSERT_NE(TodaysBytes(today, u"jpg", kTagInWindowPassword, false), before);

  bool asked = false;
  try {
    TransformPicture(U16(path), true, kTagInWindowPassword, Answering([&](Suspicion) { return asked = true; }));
    ADD_FAILURE() << "the encryption was written";
  } catch (const EPasswordCannotProtect& error) {
    EXPECT_EQ(error.Message(), Say<Text::PasswordCannotProtect>());
  }
  EXPECT_FALSE(asked);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(dir.Entries().size(), 1u);
}

// The same guard fed the region in odd pieces reaches the same decisions.
TEST(TransformGuard, StreamedPiecesGiveTheSameDecision) {
  const Bytes plain = ReadBytes(Fixture(u"check-idat4.png"));
  const Bytes cipher = TodaysBytes(plain, u"png", u"vornik", true);
  const PayloadRegion region = FindPayloadRegion(plain.data(), plain.size(), u"png");
  const size_t end = plain.size() - region.keptTail;
  std::string keyText;
  DeriveKeyText(u"vornik", 3, true, keyText);
  for (const size_t piece : {size_t{1}, size_t{4096}, end}) {
    SCOPED_TRACE(piece);
    TransformGuard encrypting(true, u"png", plain.size(), region, plain.data(), plain.data() + end);
    TransformGuard decrypting(false, u"png", plain.size(), region, plain.data(), plain.data() + end);
    TransformGuard again(true, u"png", plain.size(), region, cipher.data(), cipher.data() + end);
    for (size_t at = region.start; at < end; at += piece) {
      const size_t n = std::min(piece, end - at);
      encrypting.OnInput(plain.data() + at, n);
      encrypting.OnOutput(cipher.data() + at, n);
      decrypting.OnInput(plain.data() + at, n);
      decrypting.OnOutput(cipher.data() + at, n);
      again.OnInput(cipher.data() + at, n);
    }
    EXPECT_NO_THROW(encrypting.VerifyDecryptsBack(keyText));
    EXPECT_THROW(encrypting.VerifyDecryptsBack("0123456789ABCDEF0123456789ABCDEF"), EPasswordCannotProtect);
    EXPECT_EQ(encrypting.Assess(), Suspicion::None);
    EXPECT_EQ(decrypting.Assess(), Suspicion::LooksPlain);
    EXPECT_EQ(again.Assess(), Suspicion::LooksEncrypted);
  }
}
// A short region is decrypted again to its last byte, the last block shorter
// than the others (XORed rather than ciphered) included: a change anywhere
// in what would be written is refused.
TEST(TransformGuard, TheVerificationReachesTheLastByteOfAShortRegion) {
  Bytes plain = ReadBytes(Fixture(u"photo.bmp"));
  plain.resize(54 + 62 * 16 + 13);
  const Bytes cipher = TodaysBytes(plain, u"bmp", u"vornik", true);
  std::string keyText;
  DeriveKeyText(u"vornik", 3, true, keyText);
  const std::pair<const char*, size_t> changes[] = {
      {"the first byte", 54},
      {"a byte in the middle", 54 + 500},
      {"the first byte of the short last block", 54 + 62 * 16},
      {"the last byte", plain.size() - 1},
  };
  auto verify = [&](const Bytes& written) {
    TransformGuard guard(true, u"bmp", plain.size(), {54, 0}, plain.data(), nullptr);
    guard.OnInput(plain.data() + 54, plain.size() - 54);
    guard.OnOutput(written.data() + 54, written.size() - 54);
    guard.VerifyDecryptsBack(keyText);
  };
  EXPECT_NO_THROW(verify(cipher));
  for (const auto& [what, at] : changes) {
    Bytes written = cipher;
    written[at] ^= 0x01;
    EXPECT_THROW(verify(written), EPasswordCannotProtect) << what;
  }
}
}  // namespace
