#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileErrors.h"
#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FileSystem.h"
#include "tests/support/TestFiles.h"
#include "text/UserTexts.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#endif

using testfiles::Bytes;
using testfiles::ReadBytes;
using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;

namespace {
const Bytes kContent = {'B', 'M', 0, 1, 2, 3, 0xFF, 0x80, 7};
const Bytes kNewContent = {'X', 'M', 9, 8, 7, 6, 5, 4, 3};

// Every step of a replacement, in order. Windows renames with write-through
// and has no folder to flush afterwards.
#ifdef _WIN32
const std::vector<FileStep> kAllSteps = {FileStep::Write, FileStep::Flush, FileStep::Swap};
#else
const std::vector<FileStep> kAllSteps = {FileStep::Write, FileStep::Flush, FileStep::Swap,
                                         FileStep::FolderFlush};
#endif

Bytes ReadAll(SourceFile& source) {
  Bytes bytes(static_cast<size_t>(source.Size()));
  source.ReadAt(0, bytes.data(), bytes.size());
  return bytes;
}

// Reads the source and replaces it with content, as a transformation does.
void Replace(const std::u16string& path, const Bytes& content) {
  SourceFile source(path);
  ReadAll(source);
  ReplacementFile replacement(source);
  replacement.Write(content.data(), content.size());
  replacement.Commit();
}

// Records the steps of a replacement and fails the one chosen.
std::vector<FileStep> steps;
FileStep failingStep;
int failingCode = 0;
int RecordStep(FileStep step) {
  steps.push_back(step);
  return step == failingStep ? failingCode : 0;
}

class StepHook {
 public:
  StepHook(FileStep fail, int code) {
    steps.clear();
    failingStep = fail;
    failingCode = code;
    previous_ = SetFileStepHook(RecordStep);
  }
  ~StepHook() { SetFileStepHook(previous_); }

 private:
  FileStepHook previous_;
};

#ifdef _WIN32
// What a killed run leaves on Windows: a scratch file nobody holds, with the
// system attribute every scratch file is made with and the swap clears.
void MakeStaleScratchFile(const std::filesystem::path& path) {
  WriteBytes(path, kContent);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_SYSTEM);
}
#endif

// Another program at work on the picture while the new content is made: it
// renames it away, or (with content of its own) deletes it and writes a file
// at its name. Done as the scratch file is flushed: every system checks the
// picture after that, just before the swap.
struct Interference {
  std::filesystem::path picture, moved;
  Bytes theirs;
  bool done;
};
Interference interference;
int Interfere(FileStep step) {
  if (step != FileStep::Flush || interference.done) return 0;
  std::error_code error;
  if (interference.theirs.empty()) {
    std::filesystem::rename(interference.picture, interference.moved, error);
  } else {
    std::filesystem::remove(interference.picture, error);
    // Under Wine a deleted file that is still open keeps its name until it
    // is closed; the deletion is done all the same.
    if (!error) {
      std::ofstream(interference.picture, std::ios::binary)
          .write(reinterpret_cast<const char*>(interference.theirs.data()),
                 static_cast<std::streamsize>(interference.theirs.size()));
    }
  }
  interference.done = !error;
  return 0;
}

class InterferenceHook {
 public:
  explicit InterferenceHook(Interference what) : previous_(SetFileStepHook(Interfere)) {
    interference = std::move(what);
  }
  ~InterferenceHook() { SetFileStepHook(previous_); }

 private:
  FileStepHook previous_;
};

TEST(FileExists, TrueOnlyForFiles) {
  TempDir dir;
  WriteBytes(dir / u"a.bmp", kContent);
  EXPECT_TRUE(FileExists(U16(dir / u"a.bmp")));
  EXPECT_FALSE(FileExists(U16(dir / u"missing.bmp")));
  EXPECT_FALSE(FileExists(U16(dir.Path())));
}

TEST(FileReplacement, ReadsAndReplacesInOneStepLeavingNothingBehind) {
  TempDir dir;
  const auto path = dir / u"图片 one.bmp";
  WriteBytes(path, kContent);
  {
    SourceFile source(U16(path));
    EXPECT_EQ(ReadAll(source), kContent);
    Bytes middle(5);
    source.ReadAt(2, middle.data(), 3);
    EXPECT_EQ(middle, (Bytes{0, 1, 2, 0, 0}));
    EXPECT_THROW(source.ReadAt(5, middle.data(), 5), EFOpenError) << "read past the end";
    StepHook hook(FileStep::Swap, 0);
    ReplacementFile replacement(source);
    replacement.Write(kNewContent.data(), 4);
    replacement.Write(kNewContent.data() + 4, kNewContent.size() - 4);
    EXPECT_EQ(ReadBytes(path), kContent) << "the original changed before the swap";
    replacement.Commit();
    // Nine bytes, less than a unit of unbuffered I/O: one write, at the end.
    EXPECT_EQ(steps, kAllSteps);
  }
  EXPECT_EQ(ReadBytes(path), kNewContent);
  EXPECT_EQ(dir.Entries(), std::vector<std::u16string>{u"图片 one.bmp"});
}

TEST(FileReplacement, EmptyFileIsFine) {
  TempDir dir;
  WriteBytes(dir / u"empty.png", {});
  Replace(U16(dir / u"empty.png"), {});
  EXPECT_TRUE(ReadBytes(dir / u"empty.png").empty());
  EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(FileReplacement, AFailedWriteFlushOrSwapKeepsTheOriginalAndNoScratchFile) {
#ifdef _WIN32
  const int kFailure = ERROR_DISK_FULL;
#else
  const int kFailure = EIO;
#endif
  for (const FileStep failing : {FileStep::Write, FileStep::Flush, FileStep::Swap}) {
    TempDir dir;
    const auto path = dir / u"kept.jpg";
    WriteBytes(path, kContent);
    StepHook hook(failing, kFailure);
    EXPECT_ANY_THROW(Replace(U16(path), kNewContent));
    EXPECT_EQ(steps.back(), failing);
    EXPECT_EQ(steps.front(), FileStep::Write);
    EXPECT_EQ(ReadBytes(path), kContent);
    EXPECT_EQ(dir.Entries().size(), 1u) << "a scratch file was left behind";
  }
}

TEST(FileReplacement, DiscardKeepsTheOriginal) {
  TempDir dir;
  const auto path = dir / u"discarded.png";
  WriteBytes(path, kContent);
  {
    SourceFile source(U16(path));
    ReplacementFile replacement(source);
    replacement.Write(kNewContent.data(), kNewContent.size());
    EXPECT_EQ(dir.Entries().size(), 2u);
    replacement.Discard();
    EXPECT_EQ(dir.Entries().size(), 1u);
  }
  EXPECT_EQ(ReadBytes(path), kContent);
}

TEST(FileReplacement, OpenFailuresNameTheFile) {
  TempDir dir;
  const std::u16string cases[] = {U16(dir / u"missing.bmp"), U16(dir.Path())};
  for (const auto& path : cases) {
    try {
      SourceFile source(path);
      ADD_FAILURE() << "opened " << std::string(path.begin(), path.end());
    } catch (const EFOpenError& error) {
      EXPECT_NE(error.Message().find(path), std::u16string::npos);
    }
  }
}

void MakeReadOnly(const std::filesystem::path& path) {
#ifdef _WIN32
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
#else
  chmod(path.c_str(), 0444);
#endif
}

// Refused in words the user can act on, never as a bare access error.
TEST(FileReplacement, ReadOnlyFileIsRefusedAndKept) {
  TempDir dir;
  const auto path = dir / u"locked.jpg";
  WriteBytes(path, kContent);
  EXPECT_FALSE(FileIsReadOnly(U16(path)));
  MakeReadOnly(path);
  EXPECT_TRUE(FileIsReadOnly(U16(path)));
  EXPECT_FALSE(FileIsReadOnly(U16(dir / u"missing.jpg")));
  try {
    Replace(U16(path), kNewContent);
    ADD_FAILURE() << "replaced a read-only file";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(), u"无法修改文件“" + U16(path) + u"”。" + ReadOnlyPictureReason());
  }
  EXPECT_EQ(ReadBytes(path), kContent);
  EXPECT_EQ(dir.Entries().size(), 1u);
}

#ifndef _WIN32
// Whether files in the folder take user extended attributes (ext4 and tmpfs
// since Linux 6.6 do, ramfs does not).
bool HoldsUserAttributes(const std::filesystem::path& folder) {
  const auto probe = folder / "attribute probe";
  WriteBytes(probe, {});
  const bool holds = setxattr(probe.c_str(), "user.vornik.probe", "1", 1, 0) == 0;
  std::filesystem::remove(probe);
  return holds;
}

// Makes the picture and leaves a scratch file beside it as a run killed
// mid-save does: a child process holds it and is killed. Returns its name.
std::u16string LeaveScratchFileOfKilledRun(const std::filesystem::path& picture) {
  WriteBytes(picture, kContent);
  auto scratchFiles = [&] {
    std::vector<std::u16string> names;
    for (const auto& entry : std::filesystem::directory_iterator(picture.parent_path())) {
      if (IsScratchFileName(entry.path().filename().u16string())) {
        names.push_back(entry.path().filename().u16string());
      }
    }
    return names;
  };
  const std::vector<std::u16string> before = scratchFiles();
  int ready[2];
  if (pipe(ready) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    try {
      SourceFile source(U16(picture));
      ReplacementFile replacement(source);
      replacement.Write(kNewContent.data(), kNewContent.size());
      const char byte = 1;
      if (write(ready[1], &byte, 1) == 1) pause();
    } catch (...) {
    }
    _exit(1);
  }
  close(ready[1]);
  char byte = 0;
  const bool held = child > 0 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  if (!held) return {};
  for (const auto& name : scratchFiles()) {
    if (std::find(before.begin(), before.end(), name) == before.end()) return name;
  }
  return {};
}
#endif

TEST(FileReplacement, StaleScratchFilesOfOursAreRemovedOthersKept) {
  TempDir dir;
  const auto path = dir / u"photo.bmp";
  WriteBytes(path, kContent);
  const std::u16string notOurs[] = {u".vornik-notes.tmp", u"vornik-0123456789abcdef.tmp",
                                    u".vornik-0123456789abcdeg.tmp"};
  for (const auto& name : notOurs) {
    EXPECT_FALSE(IsScratchFileName(name));
    WriteBytes(dir / name, kContent);
  }
  // A file of the user's own that merely has a name of our form stays.
  std::vector<std::u16string> keptScratchNames = {u".vornik-fedcba9876543210.tmp"};
  WriteBytes(dir / keptScratchNames[0], kContent);
#ifdef _WIN32
  const std::u16string stale = u".vornik-0123456789abcdef.tmp";
  MakeStaleScratchFile(dir / stale);
  const bool staleGoes = true;
#else
  // Natively only what a run of ours made and marked, as our user: for root,
  // another user's stays too.
  if (geteuid() == 0) {
    keptScratchNames.push_back(LeaveScratchFileOfKilledRun(dir / u"theirs.bmp"));
    ASSERT_EQ(chown((dir / keptScratchNames.back()).c_str(), 4321, 4321), 0);
  }
  const std::u16string stale = LeaveScratchFileOfKilledRun(dir / u"killed.bmp");
  // Unmarked where the folder takes no attributes, and then left.
  const bool staleGoes = HoldsUserAttributes(dir.Path());
#endif
  ASSERT_TRUE(IsScratchFileName(stale));
  for (const auto& name : keptScratchNames) ASSERT_TRUE(IsScratchFileName(name));
  {
    // A scratch file that a run still holds stays.
    WriteBytes(dir / u"other.bmp", kContent);
    SourceFile other(U16(dir / u"other.bmp"));
    ReplacementFile held(other);
    held.Write(kNewContent.data(), kNewContent.size());
    Replace(U16(path), kNewContent);
    EXPECT_NO_THROW(held.Commit()) << "the held scratch file went";
  }
  EXPECT_EQ(ReadBytes(dir / u"other.bmp"), kNewContent);
  EXPECT_NE(std::filesystem::exists(dir / stale), staleGoes);
  for (const auto& name : notOurs) EXPECT_TRUE(std::filesystem::exists(dir / name));
  for (const auto& name : keptScratchNames) EXPECT_TRUE(std::filesystem::exists(dir / name));
  EXPECT_EQ(ReadBytes(dir / keptScratchNames[0]), kContent) << "a file of the user's own was changed";
  EXPECT_EQ(ReadBytes(path), kNewContent);
}

// Another program renames the picture away, or deletes it and puts a file of
// its own at its name, while the new content is being made.
TEST(FileReplacement, APictureRenamedOrReplacedMeanwhileIsNeverSwappedOver) {
  const Bytes theirs = {'T', 'H', 'E', 'I', 'R', 'S', 0, 0, 1};
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "deleted and replaced" : "renamed");
    TempDir dir;
    const auto path = dir / u"moving.jpg";
    const auto moved = dir / u"moved.jpg";
    WriteBytes(path, kContent);
    bool threw = false;
    {
      InterferenceHook hook(Interference{path, moved, replace ? theirs : Bytes{}, false});
      try {
        Replace(U16(path), kNewContent);
      } catch (const EFCreateError& error) {
        threw = true;
        EXPECT_NE(error.Message().find(u"另一个程序修改了它"), std::u16string::npos);
      }
    }
#ifdef _WIN32
    // Windows and Wine: the picture is held so that no other program can
    // rename or delete it; the run goes ahead.
    EXPECT_FALSE(interference.done) << "another program renamed or deleted the picture while it was held";
    EXPECT_FALSE(threw);
    EXPECT_EQ(ReadBytes(path), kNewContent);
    EXPECT_EQ(dir.Entries().size(), 1u) << "a scratch file was left behind";
#else
    // Natively nothing stops the other program: the swap must see it.
    ASSERT_TRUE(interference.done);
    EXPECT_TRUE(threw) << "swapped over a picture that another program moved away";
    if (replace) {
      EXPECT_EQ(ReadBytes(path), theirs);
      EXPECT_EQ(dir.Entries().size(), 1u) << "a scratch file was left behind";
    } else {
      EXPECT_FALSE(std::filesystem::exists(path)) << "the picture came back under its old name";
      EXPECT_EQ(ReadBytes(moved), kContent);
      EXPECT_EQ(dir.Entries(), std::vector<std::u16string>{u"moved.jpg"}) << "a scratch file was left behind";
    }
#endif
  }
}

TEST(FileReplacement, ASecondRunIsRefusedAndTheFirstFinishes) {
  TempDir dir;
  const auto path = dir / u"twice.png";
  WriteBytes(path, kContent);
  {
    SourceFile first(U16(path));
    try {
      SourceFile second(U16(path));
      ADD_FAILURE() << "a second run got in";
    } catch (const EFOpenError& error) {
      EXPECT_NE(error.Message().find(Say<Text::OtherRunChanging>()), std::u16string::npos);
    }
    ReplacementFile replacement(first);
    replacement.Write(kNewContent.data(), kNewContent.size());
    replacement.Commit();
  }
  EXPECT_EQ(ReadBytes(path), kNewContent);
  EXPECT_EQ(dir.Entries().size(), 1u);
  Replace(U16(path), kContent);  // and the next run, once it is done, gets in
  EXPECT_EQ(ReadBytes(path), kContent);
}

// Another program edits the picture in place while the new content is made
// and puts its times back, as exiftool -P and rsync --inplace -t do: the
// size and the last write time are as they were. A Unix program, run from
// the flush step and waited for: under Wine it passes the share mode by, as
// any Unix program does; Windows programs are kept out (see
// AnotherWriterKeepsItOutAndIsKeptOut).
struct InPlaceEdit {
  std::filesystem::path picture, theirs, work;
  bool started = false;
  std::string failure;  // empty once the edit is done
};
InPlaceEdit inPlaceEdit;

#ifdef _WIN32
std::string UnixPath(const std::filesystem::path& path) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (toUnix == nullptr) return {};
  char* name = toUnix(path.c_str());
  if (name == nullptr) return {};
  std::string result(name);
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}
#else
std::string UnixPath(const std::filesystem::path& path) { return path.string(); }
#endif

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Runs the edit with sh and waits for it; the failure, or empty.
std::string RunInPlaceEdit() {
  const std::string picture = UnixPath(inPlaceEdit.picture), theirs = UnixPath(inPlaceEdit.theirs),
                    work = UnixPath(inPlaceEdit.work);
  if (picture.empty() || theirs.empty() || work.empty()) return "no Unix path";
  const std::string times = Quoted(work + "/times"), status = Quoted(work + "/status");
  const std::string edit = "touch -r " + Quoted(picture) + " " + times + " && dd if=" + Quoted(theirs) +
                           " of=" + Quoted(picture) + " conv=notrunc status=none && touch -r " + times + " " +
                           Quoted(picture);
#ifdef _WIN32
  // Wine starts a Unix program but gives no handle to wait on: it reports
  // its status in a file, renamed into place once written.
  const std::string script = "(" + edit + "); echo $? >" + status + ".part && mv " + status + ".part " + status;
  std::wstring command = L"/bin/sh -c \"" + std::filesystem::path(script).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    return "/bin/sh did not start: " + std::to_string(GetLastError());
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  const auto statusFile = inPlaceEdit.work / u"status";
  for (int waited = 0; !std::filesystem::exists(statusFile); waited += 20) {
    if (waited >= 60000) return "the edit did not end within 60 s";
    Sleep(20);
  }
  const Bytes code = ReadBytes(statusFile);
  return !code.empty() && code[0] == '0' ? "" : "the edit failed";
#else
  return std::system(("sh -c " + Quoted(edit)).c_str()) == 0 ? "" : "the edit failed";
#endif
}

int EditInPlace(FileStep step) {
  if (step != FileStep::Flush || inPlaceEdit.started) return 0;
  inPlaceEdit.started = true;
  inPlaceEdit.failure = RunInPlaceEdit();
  return 0;
}

TEST(FileReplacement, AnEditInPlaceThatPutsTheTimeBackIsNeverSwappedOver) {
#ifdef _WIN32
  if (UnixPath(std::filesystem::current_path()).empty()) GTEST_SKIP() << "Windows programs cannot write a held picture";
#endif
  TempDir dir;
  const auto path = dir / u"edited.jpg";
  WriteBytes(path, kContent);
  const Bytes theirs = {'T', 'H', 'E', 'I', 'R', 'S', 0, 0, 1};
  ASSERT_EQ(theirs.size(), kContent.size());
  std::filesystem::create_directory(dir / u"other");
  WriteBytes(dir / u"other" / u"theirs", theirs);
  const auto lastWrite = std::filesystem::last_write_time(path);
  inPlaceEdit = {path, dir / u"other" / u"theirs", dir / u"other", false, {}};
  const FileStepHook previous = SetFileStepHook(EditInPlace);
  try {
    Replace(U16(path), kNewContent);
    ADD_FAILURE() << "swapped over a picture another program edited in place";
  } catch (const EFCreateError& error) {
    EXPECT_NE(error.Message().find(u"另一个程序修改了它"), std::u16string::npos);
  }
  SetFileStepHook(previous);
  ASSERT_TRUE(inPlaceEdit.started);
  ASSERT_EQ(inPlaceEdit.failure, "");
  EXPECT_EQ(std::filesystem::last_write_time(path), lastWrite) << "the edit did not put the time back";
  EXPECT_EQ(ReadBytes(path), theirs);
  std::vector<std::u16string> entries = dir.Entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::u16string>{u"edited.jpg", u"other"})) << "a scratch file was left";
}

#ifdef _WIN32
TEST(FileReplacement, AnotherWriterKeepsItOutAndIsKeptOut) {
  TempDir dir;
  const auto path = dir / u"shared.png";
  WriteBytes(path, kContent);
  {
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_THROW(SourceFile source(U16(path)), EFOpenError);
    CloseHandle(writer);
  }
  SourceFile source(U16(path));
  HANDLE late = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(late, INVALID_HANDLE_VALUE) << "a writer got in while the file was held";
  if (late != INVALID_HANDLE_VALUE) CloseHandle(late);
  ReplacementFile replacement(source);
  replacement.Write(kNewContent.data(), kNewContent.size());
  replacement.Commit();
  EXPECT_EQ(ReadBytes(path), kNewContent);
}

TEST(FileReplacement, ReplacingKeepsAttributesAndCreationTime) {
  TempDir dir;
  const auto path = dir / u"hidden.bmp";
  WriteBytes(path, kContent);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  FILETIME created{};
  {
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A day before now, far enough from the replacement's own time.
    GetSystemTimeAsFileTime(&created);
    ULARGE_INTEGER t{{created.dwLowDateTime, created.dwHighDateTime}};
    t.QuadPart -= 864000000000ULL;
    created = {t.LowPart, t.HighPart};
    ASSERT_TRUE(SetFileTime(file, &created, nullptr, nullptr));
    CloseHandle(file);
  }
  auto creationTime = [&] {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    return (uint64_t{data.ftCreationTime.dwHighDateTime} << 32) | data.ftCreationTime.dwLowDateTime;
  };
  // Wine keeps files on a Linux file system, which cannot set a creation time.
  const bool keepsCreationTimes = creationTime() == ((uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime);
  Replace(U16(path), kNewContent);
  EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_SYSTEM) << "the scratch file's mark stayed";
  if (keepsCreationTimes) {
    EXPECT_EQ(creationTime(), (uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime);
  }
  EXPECT_EQ(ReadBytes(path), kNewContent);
}

// A drive that is almost full, prepared by the test run (a tiny tmpfs).
TEST(FileReplacement, FailedWriteLeavesTheOriginalIntact) {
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
  try {
    Replace(U16(path), Bytes(original.size(), 0));
    ADD_FAILURE() << "wrote to a full drive";
  } catch (const Exception& error) {
    EXPECT_NE(error.Message().find(Say<Text::DiskFull>()), std::u16string::npos);
  }
  EXPECT_EQ(ReadBytes(path), original);
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(root)) left.push_back(entry.path());
  EXPECT_EQ(left.size(), 2u) << "a scratch file was left behind";
  std::filesystem::remove(filler, ignored);
  std::filesystem::remove(path, ignored);
}
#else
TEST(FileReplacement, FileSizeLimitFailsTheWriteWithItsOwnMessage) {
  TempDir dir;
  const auto path = dir / u"full.bmp";
  const Bytes original(20000, 0x5A);
  WriteBytes(path, original);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  try {
    Replace(U16(path), Bytes(original.size(), 0));
    ADD_FAILURE() << "wrote past the file-size limit";
  } catch (const EWriteError& error) {
    EXPECT_NE(error.Message().find(u"文件大小限制"), std::u16string::npos);
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_EQ(dir.Entries().size(), 1u) << "a scratch file was left behind";
}

TEST(FileReplacement, OwnerGroupModeAndExtendedAttributesAreKept) {
  TempDir dir;
  const auto path = dir / u"mode.png";
  WriteBytes(path, kContent);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
  }
  chmod(path.c_str(), 0640);
  const bool xattrs = setxattr(path.c_str(), "user.vornik.note", "kept", 4, 0) == 0;
  Replace(U16(path), kNewContent);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }
  if (xattrs) {
    char value[8] = {};
    EXPECT_EQ(getxattr(path.c_str(), "user.vornik.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  }
  EXPECT_EQ(ReadBytes(path), kNewContent);
}

// The scratch file as a step hook sees it while the save is held at a write.
std::filesystem::path watchedFolder;
struct ScratchSeen {
  int files = 0;
  mode_t mode = 0;
  bool marked = false;
} seen;
int InspectScratchFile(FileStep step) {
  if (step != FileStep::Write) return 0;
  for (const auto& entry : std::filesystem::directory_iterator(watchedFolder)) {
    if (!IsScratchFileName(entry.path().filename().u16string())) continue;
    struct stat info {};
    if (stat(entry.path().c_str(), &info) != 0) continue;
    seen.files++;
    seen.mode = info.st_mode & 07777;
    seen.marked = getxattr(entry.path().c_str(), kScratchMarkerAttribute, nullptr, 0) >= 0;
  }
  return 0;
}

TEST(FileReplacement, TheScratchFileIsPrivateAndMarkedWhileWrittenAndThePictureIsNotMarked) {
  TempDir dir;
  const auto path = dir / u"secret.png";
  WriteBytes(path, kContent);
  chmod(path.c_str(), 0644);
  watchedFolder = dir.Path();
  seen = {};
  const mode_t mask = umask(0);  // nothing but the create mode may narrow it
  const FileStepHook previous = SetFileStepHook(InspectScratchFile);
  Replace(U16(path), kNewContent);
  SetFileStepHook(previous);
  umask(mask);
  ASSERT_EQ(seen.files, 1);
  // Decrypting, it holds the plain picture: no one else may read it.
  EXPECT_EQ(seen.mode, 0600u);
  EXPECT_EQ(seen.marked, HoldsUserAttributes(dir.Path()));
  EXPECT_LT(getxattr(path.c_str(), kScratchMarkerAttribute, nullptr, 0), 0) << "the picture carries our mark";
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadBytes(path), kNewContent);
}

// A file system mounted for one test (root only): ramfs, which takes no user
// attributes, or one that refuses locks as network file systems do (the kinds
// of tests/support/fault_fs.cpp).
class TestMount {
 public:
  explicit TestMount(const std::string& kind) {
    if (kind == "ramfs") {
      mounted_ = mount("vornik-test", point_.Path().c_str(), "ramfs", 0, nullptr) == 0;
      return;
    }
    int ready[2];
    if (pipe(ready) != 0) return;
    const std::string readyFd = std::to_string(ready[1]);
    daemon_ = fork();
    if (daemon_ == 0) {
      close(ready[0]);
      execl(VORNIK_FAULT_FS, "fault_fs", kind.c_str(), backing_.Path().c_str(),
            point_.Path().c_str(), readyFd.c_str(), nullptr);
      _exit(127);
    }
    close(ready[1]);
    char byte = 0;
    mounted_ = daemon_ > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~TestMount() {
    if (mounted_) umount2(point_.Path().c_str(), MNT_DETACH);
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
  }
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;
  bool Mounted() const { return mounted_; }
  std::filesystem::path operator/(const std::u16string& name) const { return point_ / name; }

 private:
  TempDir backing_, point_;
  pid_t daemon_ = -1;
  bool mounted_ = false;
};

// Where no lock is to be had the pictures are still changed, the check before
// the swap still guards them, and a live run's scratch file is never taken
// for a killed run's.
TEST(FileReplacement, WithoutLocksOrMarksTheChangeCheckGuardsAndLiveScratchFilesStay) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  const struct {
    const char* kind;
    bool pictureUnlocked;
    bool killedRunsFileGoes;
  } cases[] = {
      {"nfs", true, true},  // locks work on files opened for writing only
      {"nolockd", true, false},
      {"unsupported", true, false},
      {"ramfs", false, false},  // locks work, but the scratch files go unmarked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    TestMount mount(c.kind);
    ASSERT_TRUE(mount.Mounted());
    const auto path = mount / u"photo.bmp";
    WriteBytes(path, kContent);
    const std::u16string killed = LeaveScratchFileOfKilledRun(mount / u"killed.bmp");
    ASSERT_TRUE(IsScratchFileName(killed));
    {
      WriteBytes(mount / u"other.bmp", kContent);
      SourceFile other(U16(mount / u"other.bmp"));
      ReplacementFile held(other);
      held.Write(kNewContent.data(), kNewContent.size());
      EXPECT_NO_THROW(Replace(U16(path), kNewContent));
      EXPECT_NO_THROW(held.Commit()) << "the held scratch file went";
    }
    EXPECT_EQ(ReadBytes(path), kNewContent);
    EXPECT_EQ(ReadBytes(mount / u"other.bmp"), kNewContent);
    EXPECT_NE(std::filesystem::exists(mount / killed), c.killedRunsFileGoes);
    EXPECT_LT(getxattr((mount / u"photo.bmp").c_str(), kScratchMarkerAttribute, nullptr, 0), 0);
    if (!c.pictureUnlocked) continue;

    SourceFile source(U16(path));
    ReplacementFile replacement(source);
    replacement.Write(kContent.data(), kContent.size());
    const Bytes theirs = {'T', 'H', 'E', 'I', 'R', 'S', 0, 0, 1};
    WriteBytes(path, theirs);
    EXPECT_THROW(replacement.Commit(), EFCreateError) << "replaced a file another program changed";
    EXPECT_EQ(ReadBytes(path), theirs);
  }
}

TEST(FileReplacement, ALinkIsFollowedAndStaysALink) {
  TempDir dir;
  std::filesystem::create_directory(dir / u"real");
  const auto target = dir / u"real" / u"photo.bmp";
  const auto link = dir / u"link.bmp";
  WriteBytes(target, kContent);
  std::filesystem::create_symlink(std::filesystem::path("real") / "photo.bmp", link);
  Replace(U16(link), kNewContent);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), kNewContent);
  EXPECT_EQ(dir.Entries().size(), 2u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / u"real"), {}), 1);
}

TEST(FileReplacement, OddFilesAreRefusedAtOnce) {
  TempDir dir;
  const auto fifo = dir / u"x.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto linked = dir / u"linked.bmp";
  WriteBytes(linked, kContent);
  std::filesystem::create_hard_link(linked, dir / u"second name.bmp");
  const std::pair<std::filesystem::path, std::u16string> cases[] = {
      {fifo, u"这不是普通文件"},
      {"/dev/null", u"这不是普通文件"},
      {linked, u"2 个名称（硬链接）"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.string());
    try {
      SourceFile source(U16(path));  // a FIFO without a writer would block here
      ADD_FAILURE() << "opened";
    } catch (const EFOpenError& error) {
      EXPECT_NE(error.Message().find(reason), std::u16string::npos);
    }
  }
  EXPECT_EQ(ReadBytes(dir / u"second name.bmp"), kContent);
}

TEST(FileReplacement, AFileChangedMeanwhileOrHeldByAnotherRunIsNotReplaced) {
  TempDir dir;
  const auto path = dir / u"busy.jpg";
  WriteBytes(path, kContent);
  SourceFile source(U16(path));
  EXPECT_THROW(SourceFile second(U16(path)), EFOpenError) << "a second run got in";
  ReplacementFile replacement(source);
  replacement.Write(kNewContent.data(), kNewContent.size());
  // Another program writes the file in place, as an editor saving over it.
  const Bytes theirs = {'T', 'H', 'E', 'I', 'R', 'S', 0, 0, 1};
  {
    std::fstream other(path, std::ios::binary | std::ios::in | std::ios::out);
    other.write(reinterpret_cast<const char*>(theirs.data()), theirs.size());
  }
  try {
    replacement.Commit();
    ADD_FAILURE() << "replaced a file another program changed";
  } catch (const EFCreateError& error) {
    EXPECT_NE(error.Message().find(u"另一个程序修改了它"), std::u16string::npos);
  }
  EXPECT_EQ(ReadBytes(path), theirs);
  EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(FileIdentityKey, TheSameFileByAnyNameHasOneKey) {
  TempDir dir;
  WriteBytes(dir / u"a.bmp", kContent);
  WriteBytes(dir / u"b.bmp", kContent);
  std::filesystem::create_symlink(dir / u"a.bmp", dir / u"link.bmp");
  const std::string a = FileIdentityKey(U16(dir / u"a.bmp"));
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(FileIdentityKey(U16(dir / u"link.bmp")), a);
  EXPECT_EQ(FileIdentityKey(U16(dir.Path() / "." / "a.bmp")), a);
  EXPECT_NE(FileIdentityKey(U16(dir / u"b.bmp")), a);
  EXPECT_TRUE(FileIdentityKey(U16(dir / u"missing.bmp")).empty());
}
#endif
}  // namespace
