#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/runtime/Exceptions.h"
#include "tests/support/ReferenceCipher.h"
#include "tests/support/TestFiles.h"
#include "text/UserTexts.h"
#include "tests/transform/TestKey.h"
#include "transform/PictureBatch.h"
#include "transform/PictureErrors.h"
#include "transform/PictureTransform.h"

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
constexpr char16_t kPassword[] = u"vornik";

TEST(CheckPictureFile, ChecksExistenceFirstThenTheType) {
  TempDir dir;
  for (const char16_t* name : {u"photo.jpeg", u"PHOTO.JPG", u"Photo.Png", u"x.BMP", u"noext"}) {
    WriteBytes(dir / name, {1, 2, 3});
  }
  std::filesystem::create_directory(dir / u"folder.bmp");
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"photo.jpeg", Say<Text::UnsupportedFile>()}, {u"PHOTO.JPG", u""},
      {u"Photo.Png", u""},                      {u"x.BMP", u""},
      {u"noext", Say<Text::UnsupportedFile>()},      {u"missing.bmp", Say<Text::FileMissing>()},
      {u"missing.gif", Say<Text::FileMissing>()},    {u"folder.bmp", Say<Text::FileMissing>()},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_EQ(CheckPictureFile(U16(dir / name)), message);
  }
}

struct KnownPicture {
  std::u16string plain;
  std::u16string encrypted;  // made with openssl by tests/fixtures/make_encrypted_fixtures.py
};

class TransformKnownPicture : public ::testing::TestWithParam<KnownPicture> {};

TEST_P(TransformKnownPicture, EncryptsToTheKnownBytesAndDecryptsBack) {
  const KnownPicture& p = GetParam();
  TempDir dir;
  const auto path = dir / (u"照片 " + p.plain);
  std::filesystem::copy_file(Fixture(p.plain), path);
  TransformPicture(U16(path), true, kPassword);
  EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture(p.encrypted)));
  TransformPicture(U16(path), false, kPassword);
  EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture(p.plain)));
  EXPECT_EQ(dir.Entries().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TransformKnownPicture,
                         ::testing::Values(KnownPicture{u"photo.bmp", u"photo-vornik.bmp"},
                                           KnownPicture{u"photo.jpg", u"photo-vornik.jpg"},
                                           KnownPicture{u"photo.png", u"photo-vornik.png"}),
                         [](const auto& param) {
                           const std::u16string& name = param.param.plain;
                           return std::string(name.begin() + 6, name.end());  // after "photo."
                         });

// Counts the bytes that differ inside [from, to) and checks none differ outside.
size_t ChangedOnlyWithin(const Bytes& before, const Bytes& after, size_t from, size_t to) {
  EXPECT_EQ(before.size(), after.size());
  size_t changed = 0;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i] == after[i]) continue;
    if (i < from || i >= to) ADD_FAILURE() << "byte " << i << " outside the region changed";
    ++changed;
  }
  return changed;
}

TEST(TransformPicture, TheExtensionDecidesTheRegion) {
  TempDir dir;
  struct Case {
    std::u16string fixture, name;
    size_t from, tailKept;
  } cases[] = {
      {u"photo.png", u"png-as.bmp", 54, 0},  // a PNG under a .bmp name
      {u"photo.jpg", u"jpg-as.png", 0, 12},  // no IDAT: from byte 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    const auto path = dir / c.name;
    std::filesystem::copy_file(Fixture(c.fixture), path);
    const Bytes before = ReadBytes(path);
    TransformPicture(U16(path), true, kPassword);
    const size_t to = before.size() - c.tailKept;
    EXPECT_GT(ChangedOnlyWithin(before, ReadBytes(path), c.from, to), (to - c.from) * 9 / 10);
    TransformPicture(U16(path), false, kPassword);
    EXPECT_EQ(ReadBytes(path), before);
  }
}

TEST(TransformPicture, JpegWithItsScanHeaderOutsideTheWindowIsTransformedFromByteZero) {
  TempDir dir;
  Bytes jpeg = ReadBytes(Fixture(u"photo.jpg"));
  // A comment segment in front pushes the scan header past the window.
  const Bytes comment = {0xFF, 0xFE, 0x00, 0x66};
  jpeg.insert(jpeg.begin() + 2, comment.begin(), comment.end());
  jpeg.insert(jpeg.begin() + 6, 0x64, 'x');
  const auto path = dir / u"late.jpg";
  WriteBytes(path, jpeg);
  TransformPicture(U16(path), true, kPassword);
  EXPECT_GT(ChangedOnlyWithin(jpeg, ReadBytes(path), 0, jpeg.size() - 2), jpeg.size() * 9 / 10);
  TransformPicture(U16(path), false, kPassword);
  EXPECT_EQ(ReadBytes(path), jpeg);
}

TEST(TransformPicture, EmptyRegionRewritesTheFileUnchanged) {
  TempDir dir;
  const Bytes header(54, 0x42);
  WriteBytes(dir / u"header-only.bmp", header);
  TransformPicture(U16(dir / u"header-only.bmp"), true, kPassword);
  EXPECT_EQ(ReadBytes(dir / u"header-only.bmp"), header);
}

TEST(TransformPicture, FilesTooShortForTheirTypeAreRefusedAndKept) {
  Bytes nearEnd(40, 0x11);
  std::copy_n("IDAT", 4, nearEnd.begin() + 30);  // data would start at 34, tail needs 12
  const std::pair<std::u16string, Bytes> cases[] = {
      {u"short.bmp", Bytes(53, 0x42)},
      {u"short.jpg", Bytes(1, 0xFF)},
      {u"short.png", Bytes(11, 0x89)},
      {u"near-end.png", nearEnd},
  };
  TempDir dir;
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    WriteBytes(dir / name, content);
    EXPECT_THROW(TransformPicture(U16(dir / name), true, kPassword), EInvalidPicture);
    EXPECT_EQ(ReadBytes(dir / name), content);
  }
  EXPECT_EQ(dir.Entries().size(), std::size(cases));
}

TEST(TransformPicture, UnwritableOrVanishedFilesFailWithoutChange) {
  TempDir dir;
  const auto readOnly = dir / u"read-only.bmp";
  std::filesystem::copy_file(Fixture(u"photo.bmp"), readOnly);
#ifdef _WIN32
  SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
#else
  chmod(readOnly.c_str(), 0444);
#endif
  EXPECT_THROW(TransformPicture(U16(readOnly), true, kPassword), EFCreateError);
  EXPECT_EQ(ReadBytes(readOnly), ReadBytes(Fixture(u"photo.bmp")));
  EXPECT_THROW(TransformPicture(U16(dir / u"vanished.bmp"), true, kPassword), EFOpenError);
  EXPECT_EQ(dir.Entries().size(), 1u);
}

// A picture of many pieces with a partial last block: the streamed pieces
// must chain exactly as one pass of the buffer cipher over the region.
Bytes LargeBmp() {
  Bytes bmp(54 + 5 * 1048576 + 13);
  for (size_t i = 0; i < bmp.size(); ++i) bmp[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
  return bmp;
}

Bytes BufferCipherReference(Bytes bytes, bool encrypt) {
  return ReferenceCipher(bytes, 54, bytes.size() - 54, kPassword, encrypt);
}

TEST(TransformPicture, StreamedPiecesGiveTheBytesOfOnePass) {
  TempDir dir;
  const auto path = dir / u"large.bmp";
  const Bytes plain = LargeBmp();
  WriteBytes(path, plain);
  TransformPicture(U16(path), true, kPassword, {});
  const Bytes encrypted = ReadBytes(path);
  EXPECT_EQ(encrypted, BufferCipherReference(plain, true));
  TransformPicture(U16(path), false, kPassword, {});
  EXPECT_EQ(ReadBytes(path), plain);
  // Decrypting foreign bytes chains the same way.
  WriteBytes(path, plain);
  TransformPicture(U16(path), false, kPassword, {});
  EXPECT_EQ(ReadBytes(path), BufferCipherReference(plain, false));
  EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(TransformPicture, ProgressCountsThePayloadAndCancelKeepsTheFile) {
  TempDir dir;
  const auto path = dir / u"cancel.bmp";
  const Bytes plain = LargeBmp();
  WriteBytes(path, plain);
  const int64_t payload = static_cast<int64_t>(plain.size()) - 54;
  std::vector<std::pair<int64_t, int64_t>> seen;
  TransformOptions options;
  options.progress = [&](int64_t done, int64_t total) { seen.emplace_back(done, total); };
  TransformPicture(U16(path), true, kPassword, options);
  ASSERT_GE(seen.size(), 2u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].first, seen[i - 1].first);
  EXPECT_EQ(seen.back(), std::make_pair(payload, payload));

  const Bytes encrypted = ReadBytes(path);
  std::atomic<bool> cancel{false};
  options.cancel = &cancel;
  options.progress = [&](int64_t, int64_t) { cancel = true; };
  EXPECT_EQ(TransformPicture(U16(path), false, kPassword, options).result, PictureResult::Cancelled);
  EXPECT_EQ(ReadBytes(path), encrypted);
  EXPECT_EQ(dir.Entries().size(), 1u) << "a cancelled run left its scratch file";
}

// Every piece reaches the caller in order, and a cancel that comes with
// the last piece still keeps the file: the swap is the last step it stops.
TEST(TransformPicture, AnObserverSeesEveryPieceAndCanStopTheSwap) {
  TempDir dir;
  const auto path = dir / u"watched.bmp";
  const Bytes plain = LargeBmp();
  WriteBytes(path, plain);
  const int64_t payload = static_cast<int64_t>(plain.size()) - 54;
  std::atomic<bool> cancel{false};
  TransformOptions options;
  options.cancel = &cancel;
  options.progress = [&](int64_t done, int64_t total) {
    if (done == total) cancel = true;
  };
  EXPECT_EQ(TransformPicture(U16(path), true, kPassword, options).result, PictureResult::Cancelled);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(ReadBytes(path), plain);
  EXPECT_EQ(dir.Entries().size(), 1u);

  int64_t seen = 0;
  options.cancel = nullptr;
  options.progress = [&](int64_t done, int64_t total) {
    EXPECT_GT(done, seen) << "pieces out of order";
    EXPECT_EQ(total, payload);
    seen = done;
  };
  EXPECT_TRUE(TransformPicture(U16(path), true, kPassword, options).IsWritten());
  EXPECT_EQ(seen, payload);
  EXPECT_EQ(ReadBytes(path), BufferCipherReference(plain, true));
}

// Hears the batch's progress for one file, and writes whatever the payload
// check thinks of it.
class ProgressRecorder : public BatchObserver {
 public:
  void Advanced(int64_t bytesDone) override { progress.push_back(bytesDone); }
  DoubtAnswer Ask(const DoubtQuestion&) override { return {DoubtAction::Write, false}; }
  std::vector<int64_t> progress;
};

// Beyond 2 GiB and 4 GiB the offsets are 64-bit, and the progress in bytes
// of the file (done * size passes 2^63 from about 3 GB on) neither goes back
// nor leaves the file's size. Sparse: only the new content takes disk space.
TEST(TransformPicture, A4GiBPictureRoundTripsWithItsProgress) {
  TempDir dir;
  const auto path = dir / u"huge.png";
  const uint64_t size = (uint64_t{4} << 30) + 4097;
  const auto space = std::filesystem::space(dir.Path());
  if (space.available < size + (uint64_t{1} << 30)) {
    GTEST_SKIP() << "needs " << (size >> 20) + 1024 << " MiB free in " << dir.Path().string();
  }
  Bytes head = ReadBytes(testfiles::Fixture(u"photo.png"));
  head.resize(2048);
  WriteBytes(path, head);
  std::filesystem::resize_file(path, size);
  const Bytes iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  const uint64_t probes[] = {2000, (uint64_t{2} << 30) - 8, (uint64_t{4} << 30) - 8, size - 40};
  auto window = [&](uint64_t at, size_t length) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(at));
    Bytes bytes(length);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    return bytes;
  };
  {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(size - iend.size()));
    out.write(reinterpret_cast<const char*>(iend.data()), iend.size());
  }
  std::vector<Bytes> before;
  for (const uint64_t at : probes) before.push_back(window(at, 28));
  ProgressRecorder watching;
  EXPECT_EQ(TransformPictures({U16(path)}, true, KeyOf(kPassword), watching).done, 1u);
  const std::vector<int64_t>& progress = watching.progress;
  ASSERT_GT(progress.size(), 4000u);
  for (size_t i = 0; i < progress.size(); ++i) {
    ASSERT_GE(progress[i], i > 0 ? progress[i - 1] : 0) << "step " << i;
    ASSERT_LE(progress[i], static_cast<int64_t>(size)) << "step " << i;
  }
  EXPECT_EQ(progress.back(), static_cast<int64_t>(size));
  EXPECT_EQ(std::filesystem::file_size(path), size);
  for (size_t i = 0; i < std::size(probes); ++i) EXPECT_NE(window(probes[i], 28), before[i]) << i;
  EXPECT_EQ(window(size - iend.size(), iend.size()), iend);
  TransformPicture(U16(path), false, kPassword, {});
  for (size_t i = 0; i < std::size(probes); ++i) EXPECT_EQ(window(probes[i], 28), before[i]) << i;
  EXPECT_EQ(window(0, 2048), head);
  EXPECT_EQ(dir.Entries().size(), 1u);
}
}  // namespace
