#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileImage.h"
#include "platform/runtime/FileSystem.h"
#include "tests/support/TestFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

using testfiles::Bytes;
using testfiles::ReadBytes;
using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
const Bytes kContent = {'B', 'M', 0, 1, 2, 3, 0xFF, 0x80, 7};

TEST(FileExists, TrueOnlyForFiles) {
  TempDir dir;
  WriteBytes(dir / u"a.bmp", kContent);
  EXPECT_TRUE(FileExists(U16(dir / u"a.bmp")));
  EXPECT_FALSE(FileExists(U16(dir / u"missing.bmp")));
  EXPECT_FALSE(FileExists(U16(dir.Path())));
}

TEST(FileImage, ReadsTheWholeFileAndReplacesItAtomically) {
  TempDir dir;
  const auto path = dir / u"图片 one.bmp";
  WriteBytes(path, kContent);
  {
    FileImage image(U16(path), 1000);
    ASSERT_EQ(image.Size(), static_cast<int64_t>(kContent.size()));
    EXPECT_EQ(Bytes(image.Memory(), image.Memory() + image.Size()), kContent);
    image.Memory()[0] = 'X';
    image.SaveInPlace();
  }
  Bytes expected = kContent;
  expected[0] = 'X';
  EXPECT_EQ(ReadBytes(path), expected);
  EXPECT_EQ(dir.Entries(), std::vector<std::u16string>{u"图片 one.bmp"});
}

TEST(FileImage, EmptyFileIsFine) {
  TempDir dir;
  WriteBytes(dir / u"empty.png", {});
  FileImage image(U16(dir / u"empty.png"), 10);
  EXPECT_EQ(image.Size(), 0);
  image.SaveInPlace();
  EXPECT_TRUE(ReadBytes(dir / u"empty.png").empty());
}

TEST(FileImage, OpenFailuresNameTheFile) {
  TempDir dir;
  WriteBytes(dir / u"big.bmp", kContent);
  const std::u16string cases[] = {U16(dir / u"missing.bmp"), U16(dir.Path())};
  for (const auto& path : cases) {
    try {
      FileImage image(path, 1000);
      ADD_FAILURE() << "opened " << std::string(path.begin(), path.end());
    } catch (const EFOpenError& error) {
      EXPECT_NE(error.Message().find(path), std::u16string::npos);
    }
  }
  EXPECT_THROW(FileImage(U16(dir / u"big.bmp"), static_cast<int64_t>(kContent.size()) - 1),
               EFOpenError);
}

void MakeReadOnly(const std::filesystem::path& path) {
#ifdef _WIN32
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
#else
  chmod(path.c_str(), 0444);
#endif
}

TEST(FileImage, ReadOnlyFileIsRefusedAndKept) {
  TempDir dir;
  const auto path = dir / u"locked.jpg";
  WriteBytes(path, kContent);
  MakeReadOnly(path);
  FileImage image(U16(path), 1000);
  image.Memory()[0] = 'X';
  EXPECT_THROW(image.SaveInPlace(), EFCreateError);
  EXPECT_EQ(ReadBytes(path), kContent);
  EXPECT_EQ(dir.Entries().size(), 1u);
}

#ifdef _WIN32
TEST(FileImage, AnotherWriterKeepsItOutAndIsKeptOut) {
  TempDir dir;
  const auto path = dir / u"shared.png";
  WriteBytes(path, kContent);
  {
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_THROW(FileImage(U16(path), 1000), EFOpenError);
    CloseHandle(writer);
  }
  FileImage image(U16(path), 1000);
  HANDLE late = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(late, INVALID_HANDLE_VALUE) << "a writer got in while the image was held";
  if (late != INVALID_HANDLE_VALUE) CloseHandle(late);
  image.Memory()[1] = 'Y';
  image.SaveInPlace();
  EXPECT_EQ(ReadBytes(path)[1], 'Y');
}

TEST(FileImage, ReplacingKeepsTheFileAttributes) {
  TempDir dir;
  const auto path = dir / u"hidden.bmp";
  WriteBytes(path, kContent);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  FileImage image(U16(path), 1000);
  image.Memory()[0] = 'X';
  image.SaveInPlace();
  EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(ReadBytes(path)[0], 'X');
}

// A drive that is almost full, prepared by the test run (a tiny tmpfs).
TEST(FileImage, FailedWriteLeavesTheOriginalIntact) {
  const char* drive = std::getenv("VORNIK_FULL_DRIVE");
  if (drive == nullptr) GTEST_SKIP() << "VORNIK_FULL_DRIVE not set";
  const std::filesystem::path root(drive);
  const auto path = root / u"full.bmp";
  const auto filler = root / u"filler.bin";
  const Bytes original(20000, 0x5A);
  WriteBytes(path, original);
  std::error_code ignored;
  std::filesystem::remove(filler, ignored);
  {
    // Take what space is left, so the new copy cannot be written.
    std::ofstream fill(filler, std::ios::binary);
    const std::string block(4096, '\0');
    while (fill.write(block.data(), block.size())) {
    }
  }
  FileImage image(U16(path), 100000);
  image.Memory()[0] = 0;
  EXPECT_ANY_THROW(image.SaveInPlace());
  EXPECT_EQ(ReadBytes(path), original);
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(root)) left.push_back(entry.path());
  EXPECT_EQ(left.size(), 2u) << "a scratch file was left behind";
  std::filesystem::remove(filler, ignored);
  std::filesystem::remove(path, ignored);
}
#else
TEST(FileImage, FailedWriteLeavesTheOriginalIntact) {
  TempDir dir;
  const auto path = dir / u"full.bmp";
  const Bytes original(20000, 0x5A);
  WriteBytes(path, original);
  FileImage image(U16(path), 100000);
  image.Memory()[0] = 0;
  // A file-size limit makes the write of the new copy fail part way.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(image.SaveInPlace(), EWriteError);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_EQ(dir.Entries().size(), 1u) << "a scratch file was left behind";
}

TEST(FileImage, ReplacingKeepsTheFileMode) {
  TempDir dir;
  const auto path = dir / u"mode.png";
  WriteBytes(path, kContent);
  chmod(path.c_str(), 0640);
  FileImage image(U16(path), 1000);
  image.SaveInPlace();
  struct stat info {};
  stat(path.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}
#endif
}  // namespace
