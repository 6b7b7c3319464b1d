#include <gtest/gtest.h>

#include <windows.h>

#include "ui/ViewerSettings.h"

namespace {
// Wine's real registry, below the user's key; what was there is put back.
class SettingsKey {
 public:
  SettingsKey() {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Vornik", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    Save(L"ViewerLockSeconds", lock_);
    Save(L"ViewerHideFromCapture", hide_);
  }
  ~SettingsKey() {
    Restore(L"ViewerLockSeconds", lock_);
    Restore(L"ViewerHideFromCapture", hide_);
    RegCloseKey(key_);
  }
  void Set(const wchar_t* name, DWORD value) {
    RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  void SetText(const wchar_t* name, const wchar_t* text) {
    RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
  }
  void Remove(const wchar_t* name) { RegDeleteValueW(key_, name); }

 private:
  struct Saved {
    bool present = false;
    DWORD value = 0;
  };
  void Save(const wchar_t* name, Saved& saved) {
    DWORD size = sizeof saved.value;
    saved.present = RegGetValueW(key_, nullptr, name, RRF_RT_REG_DWORD, nullptr, &saved.value, &size) == ERROR_SUCCESS;
  }
  void Restore(const wchar_t* name, const Saved& saved) {
    if (saved.present) {
      Set(name, saved.value);
    } else {
      Remove(name);
    }
  }
  HKEY key_ = nullptr;
  Saved lock_, hide_;
};

TEST(ViewerSettings, ReadFromTheUsersKeyWithDefaults) {
  SettingsKey key;
  key.Remove(L"ViewerLockSeconds");
  key.Remove(L"ViewerHideFromCapture");
  EXPECT_EQ(ReadViewerSettings().lockSeconds, 300u);
  EXPECT_TRUE(ReadViewerSettings().hideFromCapture);
  key.Set(L"ViewerLockSeconds", 0);  // never
  key.Set(L"ViewerHideFromCapture", 0);
  EXPECT_EQ(ReadViewerSettings().lockSeconds, 0u);
  EXPECT_FALSE(ReadViewerSettings().hideFromCapture);
  key.Set(L"ViewerLockSeconds", 45);
  key.Set(L"ViewerHideFromCapture", 2);
  EXPECT_EQ(ReadViewerSettings().lockSeconds, 45u);
  EXPECT_TRUE(ReadViewerSettings().hideFromCapture);
  // A value of another type is as none.
  key.SetText(L"ViewerLockSeconds", L"5");
  EXPECT_EQ(ReadViewerSettings().lockSeconds, 300u);
}
}  // namespace
