#include <gtest/gtest.h>

#include <random>

#include "platform/runtime/Registry.h"
#include "platform/runtime/WideText.h"

namespace {
// A fresh key below HKCU per test, removed before and after.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = u"Software\\VornikTest\\" + std::u16string(u"run") +
            static_cast<char16_t>(u'A' + std::random_device()() % 26);
    RegDeleteTreeW(HKEY_CURRENT_USER, WideText(base_));
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, WideText(base_)); }

  std::u16string DefaultValue(const std::u16string& path) {
    wchar_t buffer[512] = L"<poison>";
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, WideText(path), nullptr, RRF_RT_REG_SZ, nullptr, buffer,
                     &size) != ERROR_SUCCESS) {
      return u"<missing>";
    }
    return FromWide(buffer);
  }
  std::u16string base_;
};

TEST_F(RegistryTest, OpenKeyCreatesThePathAndWritesTheDefaultValue) {
  TRegistry registry;
  const std::u16string command = base_ + u"\\Bmpfile\\shell\\Vornik加密\\command";
  ASSERT_TRUE(registry.OpenKey(command, true));
  registry.WriteString(u"", u"\"C:\\Program Files\\vornik.exe\" \"%1\" 0");
  registry.CloseKey();
  EXPECT_EQ(DefaultValue(command), u"\"C:\\Program Files\\vornik.exe\" \"%1\" 0");
  EXPECT_TRUE(registry.KeyExists(base_ + u"\\Bmpfile\\shell\\Vornik加密"));
  EXPECT_FALSE(registry.KeyExists(base_ + u"\\Bmpfile\\shell\\Vornik解密"));
  EXPECT_FALSE(registry.OpenKey(base_ + u"\\Nothing\\Here", false));
}

TEST_F(RegistryTest, DeleteKeyRemovesTheSubKeysAndLeavesTheParent) {
  TRegistry registry;
  for (const char16_t* leaf : {u"\\a\\verb\\command", u"\\a\\verb\\other\\deeper", u"\\a\\keep"}) {
    ASSERT_TRUE(registry.OpenKey(base_ + leaf, true));
    registry.CloseKey();
  }
  EXPECT_TRUE(registry.DeleteKey(base_ + u"\\a\\verb"));
  EXPECT_FALSE(registry.KeyExists(base_ + u"\\a\\verb"));
  EXPECT_TRUE(registry.KeyExists(base_ + u"\\a\\keep"));
  EXPECT_FALSE(registry.DeleteKey(base_ + u"\\a\\verb")) << "nothing left to delete";
}

TEST_F(RegistryTest, AFailedWriteRaisesTheRegistryError) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(base_ + u"\\gone", true));
  // The key is deleted under the open handle; writing to it then fails.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, WideText(base_ + u"\\gone")), ERROR_SUCCESS);
  try {
    registry.WriteString(u"", u"x");
    ADD_FAILURE() << "no error";
  } catch (const ERegistryException& error) {
    EXPECT_EQ(error.Message(), u"无法写入注册表值“”");
  }
}

TEST_F(RegistryTest, RootKeyIsCurrentUserUntilSet) {
  TRegistry registry;
  EXPECT_EQ(registry.RootKey(), HKEY_CURRENT_USER);
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_EQ(registry.RootKey(), HKEY_CLASSES_ROOT);
}
}  // namespace
