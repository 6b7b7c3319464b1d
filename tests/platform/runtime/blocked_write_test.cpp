/*
 * Checks how a refused write is told apart from one the permissions explain, and what the user
 * then reads. The first two tests call plain functions and run on every system; the rest is for
 * Windows. There RefusedStep installs a hook that fails one chosen file step, ReplaceRefused runs
 * a real replacement under it and returns the failure's message, and the last two tests compare
 * that message for a writable and a read-only folder. The chosen step is a global, so two
 * RefusedStep objects must not be alive together.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/BlockedWrite.h"
#include "platform/runtime/FileErrors.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h.
#include <sddl.h>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/Utf.h"
#include "tests/support/TestFiles.h"

using testfiles::Bytes;
using testfiles::ReadBytes;
using testfiles::TempDir;
using testfiles::U16;
using testfiles::WriteBytes;
#endif

namespace {
bool Contains(const std::u16string& text, const std::u16string& part) { return text.find(part) != std::u16string::npos; }

// All six combinations are listed. Unknown counts like Denied: a block is reported only when the
// permissions are known to allow the write.
TEST(BlockedWrite, OnlyARefusalThePermissionsAllowIsABlock) {
  const struct {
    bool refusal;
    WritePermission permission;
    bool blocked;
  } cases[] = {
      {true, WritePermission::Allowed, true},   {true, WritePermission::Denied, false},
      {true, WritePermission::Unknown, false},  {false, WritePermission::Allowed, false},
      {false, WritePermission::Denied, false},  {false, WritePermission::Unknown, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBlockedWrite(c.refusal, c.permission), c.blocked)
        << "refusal " << c.refusal << ", permission " << static_cast<int>(c.permission);
  }
}

TEST(BlockedWrite, TheMessageSaysWhatBlockedItAndHowToAllowTheProgram) {
  const std::u16string message = BlockedWriteMessage(u"C:\\图片\\猫.jpg", u"vornik-cli.exe");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // message must open with the file's name.
  EXPECT_EQ(message.rfind(u"无法修改文件“C:\\图片\\猫.jpg”。", 0), 0u);
  for (const std::u16string part : {u"受控制文件夹的访问", u"Windows 安全中心", u"病毒和威胁防护", u"勒索软件防护",
                                    u"允许应用通过受控制文件夹访问", u"添加 vornik-cli.exe"}) {
    EXPECT_TRUE(Contains(message, part)) << "lacks a part of the way to allow the program";
  }
  EXPECT_TRUE(Contains(message, u"文件未作改动"));
  EXPECT_FALSE(Contains(message, u"拒绝访问"));
  EXPECT_FALSE(Contains(message, Say<Text::AccessDenied>())) << "the permissions are not what stopped it";
}

#ifdef _WIN32
// The same code can differ by step: ERROR_FILE_NOT_FOUND is a refusal for Create but not for
// Rename. A full disk or a sharing violation has a cause of its own and is no refusal.
TEST(BlockedWrite, RefusalsAreAccessDeniedAndForACreationNotFound) {
  const struct {
    ReplacementStep step;
    int code;
    bool refusal;
  } cases[] = {
      {ReplacementStep::Create, ERROR_ACCESS_DENIED, true},    {ReplacementStep::Write, ERROR_ACCESS_DENIED, true},
      {ReplacementStep::Rename, ERROR_ACCESS_DENIED, true},    {ReplacementStep::Create, ERROR_FILE_NOT_FOUND, true},
      {ReplacementStep::Create, ERROR_PATH_NOT_FOUND, true},   {ReplacementStep::Rename, ERROR_FILE_NOT_FOUND, false},
      {ReplacementStep::Write, ERROR_DISK_FULL, false},        {ReplacementStep::Rename, ERROR_SHARING_VIOLATION, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWriteRefusal(c.step, c.code), c.refusal)
        << "step " << static_cast<int>(c.step) << ", code " << c.code;
  }
}

// The system refuses the chosen step with access denied, as Controlled
// Folder Access does, whatever the folder's security says.
FileStep refusedStep;
// The hook is a plain function without a context argument, so it reads the step from the global.
// Returning 0 lets the other steps go ahead.
int Refuse(FileStep step) { return step == refusedStep ? ERROR_ACCESS_DENIED : 0; }

class RefusedStep {
 public:
  explicit RefusedStep(FileStep step) {
    // Set before the hook goes in, so that the hook cannot run with the step of an earlier test.
    refusedStep = step;
    previous_ = SetFileStepHook(Refuse);
  }
  ~RefusedStep() { SetFileStepHook(previous_); }

 private:
  FileStepHook previous_;
};

// Replaces the picture while the step is refused; the message of the failure.
std::u16string ReplaceRefused(const std::filesystem::path& picture, FileStep step) {
  // Declared outside the try block, so the hook stays in place while a failed replacement is
  // unwound and is taken out on every return.
  RefusedStep refused(step);
  const Bytes content = {'X', 'M', 1, 2, 3};
  try {
    SourceFile source(U16(picture));
    std::vector<uint8_t> old(static_cast<size_t>(source.Size()));
    source.ReadAt(0, old.data(), old.size());
    ReplacementFile replacement(source);
    replacement.Write(content.data(), content.size());
    replacement.Commit();
  } catch (const Exception& error) {
    return error.Message();
  }
  // Reached only if nothing threw. The text equals no expected message, so a refusal that had no
  // effect fails the caller's checks.
  return u"(replaced)";
}

const Bytes kPicture = {'B', 'M', 0, 1, 2, 3, 0xFF, 0x80, 7};

TEST(BlockedWrite, AWriteRefusedInAFolderThatAllowsItIsToldAsBlocked) {
  // Write fails while the scratch file is being filled, Swap once the new content is complete;
  // neither may touch the picture.
  for (const FileStep step : {FileStep::Write, FileStep::Swap}) {
    TempDir dir;
    const auto picture = dir / u"假期 照片.bmp";
    WriteBytes(picture, kPicture);
    const std::u16string message = ReplaceRefused(picture, step);
    // The program to allow is the one running, here the test executable, so this name must follow
    // the executable's.
    EXPECT_EQ(message, BlockedWriteMessage(U16(picture), u"platform_test.exe")) << "step " << static_cast<int>(step);
    EXPECT_EQ(ReadBytes(picture), kPicture) << "the picture stays as it was";
    EXPECT_EQ(dir.Entries(), std::vector<std::u16string>{u"假期 照片.bmp"}) << "no scratch file is left";
  }
}

// The folder's security grants reading only: the refusal is the
// permissions', and told as before.
TEST(BlockedWrite, ARefusalTheFolderSecurityExplainsKeepsTheUsualWords) {
  TempDir dir;
  const auto folder = dir / u"只读";
  std::filesystem::create_directory(folder);
  const auto picture = folder / u"猫.bmp";
  // Written before the folder's access list is replaced, because the new list grants no right to
  // add files.
  WriteBytes(picture, kPicture);
  PSECURITY_DESCRIPTOR readOnly = nullptr;
  // One entry grants everyone (WD) read and execute, inherited by files and subfolders (OICI). P
  // shuts out entries from the parent folder, which might grant writing.
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FRFX;;;WD)", SDDL_REVISION_1,
                                                                   &readOnly, nullptr));
  // The result is kept and asserted only after LocalFree, since a failed ASSERT returns at once
  // and would leak the descriptor.
  const BOOL set = SetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, readOnly);
  LocalFree(readOnly);
  ASSERT_TRUE(set) << GetLastError();
  const std::u16string message = ReplaceRefused(picture, FileStep::Write);
  // Let the folder be removed again.
  PSECURITY_DESCRIPTOR open = nullptr;
  ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;OICI;FA;;;WD)", SDDL_REVISION_1, &open, nullptr);
  SetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, open);
  LocalFree(open);
  // The hook gives the same error code as in the test before; only the folder's security differs,
  // and it alone must change the wording.
  EXPECT_TRUE(Contains(message, Say<Text::AccessDenied>())) << "message: " << Utf16ToUtf8(message);
  EXPECT_FALSE(Contains(message, u"受控制文件夹的访问"));
  EXPECT_EQ(ReadBytes(picture), kPicture);
}
#endif
}  // namespace
