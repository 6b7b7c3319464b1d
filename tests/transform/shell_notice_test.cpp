// Explorer learns of each picture a batch writes, and of no other, so its
// thumbnail and preview change at once. A window of this process registers
// for the folder as Explorer does; Wine delivers shell notices within the
// process only, Windows to Explorer's too.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "platform/runtime/Utf.h"
#include "tests/support/TestFiles.h"
#include "tests/transform/TestKey.h"
#include "transform/PictureBatch.h"

using testfiles::Fixture;
using testfiles::TempDir;
using testfiles::U16;

namespace {
constexpr UINT kNoticeMessage = WM_APP + 1;

// What the window heard: the paths of the changed items, in order.
std::vector<std::u16string>* heard = nullptr;

// Delivered the newer way, through shared memory: the notice may come from
// another thread, which must not wait for this one.
LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kNoticeMessage || heard == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  PIDLIST_ABSOLUTE* pidls = nullptr;
  LONG event = 0;
  HANDLE lock = SHChangeNotification_Lock(reinterpret_cast<HANDLE>(wParam), static_cast<DWORD>(lParam), &pidls, &event);
  if (lock == nullptr) return 0;
  wchar_t path[MAX_PATH] = L"";
  if (event == SHCNE_UPDATEITEM && pidls != nullptr && pidls[0] != nullptr && SHGetPathFromIDListW(pidls[0], path)) {
    heard->push_back(std::u16string(reinterpret_cast<const char16_t*>(path)));
  }
  SHChangeNotification_Unlock(lock);
  return 0;
}

bool SamePath(const std::u16string& a, const std::u16string& b) {
  return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.c_str()), -1,
                              reinterpret_cast<const wchar_t*>(b.c_str()), -1, TRUE) == CSTR_EQUAL;
}

// Declines every doubt, as a front end answering No does.
class Declining : public BatchObserver {};

TEST(ShellNotice, EachPictureWrittenIsAnnouncedAndNoOther) {
  TempDir dir;
  std::filesystem::copy_file(Fixture(u"photo.bmp"), dir / u"written.bmp");
  std::filesystem::copy_file(Fixture(u"photo.png"), dir / u"also-written.png");
  std::filesystem::copy_file(Fixture(u"photo-vornik.bmp"), dir / u"declined.bmp");
  const std::vector<std::u16string> files = {U16(dir / u"written.bmp"), U16(dir / u"declined.bmp"),
                                             U16(dir / u"missing.bmp"), U16(dir / u"also-written.png")};

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ListenerProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"ShellNoticeListener";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"ShellNoticeListener", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  PIDLIST_ABSOLUTE folder = ILCreateFromPathW(dir.Path().wstring().c_str());
  ASSERT_NE(folder, nullptr);
  // Recursive: Wine looks at a folder's own items only for such a watch.
  SHChangeNotifyEntry entry{folder, TRUE};
  const int sources = SHCNRF_ShellLevel | SHCNRF_InterruptLevel | SHCNRF_NewDelivery;
  const ULONG registration =
      SHChangeNotifyRegister(window, sources, SHCNE_UPDATEITEM, kNoticeMessage, 1, &entry);
  ASSERT_NE(registration, 0u);
  std::vector<std::u16string> paths;
  heard = &paths;

  // The batch runs beside this thread, which takes the notices as a window's
  // thread does: a notice sent to the window waits for it.
  Declining frontEnd;
  std::atomic<bool> finished{false};
  std::atomic<bool> cancel{false};
  BatchSummary summary;
  std::thread worker([&] {
    summary = TransformPictures(files, true, KeyOf(u"vornik"), frontEnd, &cancel);
    finished = true;
  });
  const ULONGLONG deadline = GetTickCount64() + 60000;
  MSG message;
  while (!finished) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (GetTickCount64() > deadline) cancel = true;
    Sleep(5);
  }
  worker.join();
  // Notices may be posted: what is queued by now.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  ASSERT_FALSE(cancel) << "the batch did not end within 60 s";
  EXPECT_EQ(summary.done, 2u);
  heard = nullptr;
  SHChangeNotifyDeregister(registration);
  ILFree(folder);
  DestroyWindow(window);

  ASSERT_EQ(paths.size(), 2u) << "a written picture was not announced, or one not written was";
  EXPECT_TRUE(SamePath(paths[0], files[0])) << Utf16ToUtf8(paths[0]);
  EXPECT_TRUE(SamePath(paths[1], files[3])) << Utf16ToUtf8(paths[1]);
}
}  // namespace
