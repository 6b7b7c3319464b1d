// The verb routines against a fresh registry key standing in for
// HKEY_CLASSES_ROOT, with a counting notifier in place of Explorer's.
#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <random>
#include <string>
#include <vector>

#include "shell/VerbRegistration.h"
#include "platform/runtime/WideText.h"
#include "text/Language.h"

namespace {
constexpr char16_t kProgram[] = u"C:\\Program Files\\精灵\\vornik.exe";
const std::u16string kQuotedProgram = u"\"C:\\Program Files\\精灵\\vornik.exe\" ";

// The places each line's verbs go to, the placeholder of their commands and
// whether the view verb is there.
struct Place {
  std::u16string classKey;
  std::u16string placeholder;
  bool withView;
};
struct LinePlaces {
  const char16_t* caption;
  std::vector<Place> places;
};
const LinePlaces kLines[] = {
    {u"Bmp", {{u"Bmpfile", u"%1", true}, {u"Paint.Picture", u"%1", true}, {u"SystemFileAssociations\\.bmp", u"%1", true}}},
    {u"Jpg", {{u"Jpgfile", u"%1", true}, {u"jpegfile", u"%1", true}, {u"SystemFileAssociations\\.jpg", u"%1", true}}},
    {u"Png", {{u"Pngfile", u"%1", true}, {u"SystemFileAssociations\\.png", u"%1", true}}},
    {u"文件夹", {{u"Directory", u"%1", false}, {u"Directory\\Background", u"%V", false}}},
};

std::string Narrow(const std::u16string& text) {
  const wchar_t* wide = WideText(text);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();
  return utf8;
}

class VerbRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = u"Software\\VornikTest\\verbs" + std::u16string(1, u'A' + std::random_device()() % 26);
    RegDeleteTreeW(HKEY_CURRENT_USER, WideText(base_));
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, WideText(base_), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &root_, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    SetUserLanguage(Language::Chinese);
    for (const std::u16string& path : locked_) SetRules(path, L"D:P(A;OICI;KA;;;WD)");
    RegCloseKey(root_);
    RegDeleteTreeW(HKEY_CURRENT_USER, WideText(base_));
  }

  // The default value of the key below the root, or "<missing>".
  std::u16string Value(const std::u16string& path) {
    wchar_t buffer[512] = L"<poison>";
    DWORD size = sizeof buffer;
    if (RegGetValueW(root_, WideText(path), nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS) {
      return u"<missing>";
    }
    return FromWide(buffer);
  }
  bool Exists(const std::u16string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root_, WideText(path), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  // A named value of the key below the root, or "<missing>".
  std::u16string NamedValue(const std::u16string& path, const wchar_t* name) {
    wchar_t buffer[64] = L"<poison>";
    DWORD size = sizeof buffer;
    if (RegGetValueW(root_, WideText(path), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
      return u"<missing>";
    }
    return FromWide(buffer);
  }
  // Whether the place has its verbs with their commands and selection
  // models; fails the test when it has only part of them.
  bool HasVerbs(const Place& place) {
    struct Expected {
      const char16_t* verb;
      std::u16string command;
      const char16_t* multiSelectModel;
    };
    std::vector<Expected> verbs = {
        {u"Vornik加密", kQuotedProgram + u"\"" + place.placeholder + u"\" 0", u"Player"},
        {u"Vornik解密", kQuotedProgram + u"\"" + place.placeholder + u"\" 1", u"Player"},
    };
    if (place.withView) verbs.push_back({u"Vornik查看", kQuotedProgram + u"--view \"%1\"", u"Single"});
    int found = 0;
    for (const Expected& verb : verbs) {
      const std::u16string key = place.classKey + u"\\shell\\" + verb.verb;
      if (Value(key + u"\\command") != u"<missing>") ++found;
    }
    if (found == 0) return false;
    for (const Expected& verb : verbs) {
      const std::u16string key = place.classKey + u"\\shell\\" + verb.verb;
      EXPECT_EQ(Narrow(Value(key + u"\\command")), Narrow(verb.command)) << Narrow(key);
      EXPECT_EQ(Narrow(NamedValue(key, L"MultiSelectModel")), Narrow(verb.multiSelectModel)) << Narrow(key);
    }
    EXPECT_FALSE(!place.withView && Exists(place.classKey + u"\\shell\\Vornik查看")) << Narrow(place.classKey);
    return true;
  }
  bool HasVerbs(const std::u16string& classKey) { return HasVerbs(Place{classKey, u"%1", true}); }
  void ExpectVerbsOf(const std::vector<bool>& present) {
    for (size_t i = 0; i < std::size(kLines); ++i) {
      for (const Place& place : kLines[i].places) {
        SCOPED_TRACE(Narrow(place.classKey));
        EXPECT_EQ(HasVerbs(place), present[i]);
      }
    }
  }
  void SetRules(const std::u16string& path, const wchar_t* sddl) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(root_, WideText(path), 0, WRITE_DAC, &key), ERROR_SUCCESS);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
    LocalFree(descriptor);
    RegCloseKey(key);
  }

  std::vector<VerbChoice> Ticks(bool bmp, bool jpg, bool png, bool folders) {
    return {{u"Bmp", bmp}, {u"Jpg", jpg}, {u"Png", png}, {u"文件夹", folders}};
  }
  bool Register(const std::vector<VerbChoice>& choices) {
    return RegisterShellVerbs(root_, choices, kProgram, [this] { ++notices_; });
  }
  bool Unregister(const std::vector<VerbChoice>& choices) {
    return UnregisterShellVerbs(root_, choices, [this] { ++notices_; });
  }

  std::u16string base_;
  HKEY root_ = nullptr;
  int notices_ = 0;
  std::vector<std::u16string> locked_;
};

TEST_F(VerbRegistrationTest, WritesTheVerbsOfTheTickedLinesOnlyInAllTheirPlacesAndNotifiesOnce) {
  EXPECT_TRUE(Register(Ticks(true, false, true, false)));
  ExpectVerbsOf({true, false, true, false});
  EXPECT_EQ(notices_, 1);

  EXPECT_TRUE(Register(Ticks(false, false, false, true)));
  ExpectVerbsOf({true, false, true, true});
  EXPECT_EQ(notices_, 2);

  EXPECT_TRUE(Register(Ticks(true, true, true, true)));
  ExpectVerbsOf({true, true, true, true});
  EXPECT_EQ(notices_, 3);

  EXPECT_TRUE(Register(Ticks(false, false, false, false))) << "nothing ticked is no failure";
  EXPECT_EQ(notices_, 4);
}

TEST_F(VerbRegistrationTest, RemovesTheTickedLinesVerbsOnlyAndNotifiesOnce) {
  ASSERT_TRUE(Register(Ticks(true, true, true, true)));
  EXPECT_TRUE(Unregister(Ticks(false, true, false, true)));
  ExpectVerbsOf({true, false, true, false});
  EXPECT_TRUE(Exists(u"Jpgfile\\shell")) << "only the verbs go";
  EXPECT_TRUE(Exists(u"Directory\\Background\\shell")) << "only the verbs go";
  EXPECT_EQ(notices_, 2);

  EXPECT_TRUE(Unregister(Ticks(true, true, true, true))) << "a line without verbs is skipped";
  ExpectVerbsOf({false, false, false, false});
  EXPECT_EQ(notices_, 3);
}

// Explorer shows a verb's MUIVerb, or else its key's name: the keys keep
// their names, and the menu speaks the language of the last one to add them.
TEST_F(VerbRegistrationTest, TheMenuShowsTheVerbsInTheLanguageTheyWereAddedIn) {
  const struct {
    const char16_t* key;
    const char16_t* english;
  } verbs[] = {{u"Vornik加密", u"Vornik Encrypt"}, {u"Vornik解密", u"Vornik Decrypt"}, {u"Vornik查看", u"Vornik View"}};
  auto expectMenu = [&](bool english) {
    for (const LinePlaces& line : kLines) {
      for (const Place& place : line.places) {
        for (const auto& verb : verbs) {
          const std::u16string key = place.classKey + u"\\shell\\" + verb.key;
          if (!Exists(key)) continue;
          EXPECT_EQ(Narrow(NamedValue(key, L"MUIVerb")), Narrow(english ? verb.english : u"<missing>"))
              << Narrow(key);
        }
      }
    }
  };
  SetUserLanguage(Language::English);
  EXPECT_TRUE(Register(Ticks(true, true, true, true)));
  ExpectVerbsOf({true, true, true, true});
  expectMenu(true);
  SetUserLanguage(Language::Chinese);
  EXPECT_TRUE(Register(Ticks(true, true, true, true)));
  ExpectVerbsOf({true, true, true, true});
  expectMenu(false);
}

// What the main window ticks at start: the types whose verbs are there.
TEST_F(VerbRegistrationTest, TellsWhichTypesHaveTheVerbs) {
  auto installed = [this] {
    std::vector<bool> found;
    for (const char16_t* caption : {u"Bmp", u"Jpg", u"Png"}) found.push_back(ShellVerbsInstalled(root_, caption));
    return found;
  };
  EXPECT_EQ(installed(), (std::vector<bool>{false, false, false}));
  ASSERT_TRUE(Register(Ticks(true, false, true, false)));
  EXPECT_EQ(installed(), (std::vector<bool>{true, false, true}));
  ASSERT_TRUE(Unregister(Ticks(true, false, false, false)));
  EXPECT_EQ(installed(), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(Exists(u"Jpgfile")) << "looking creates nothing";
}

TEST_F(VerbRegistrationTest, StopsAtTheFirstLineItMayNotWriteAndStillNotifiesOnce) {
  // A volatile class key refuses lasting sub-keys, as a class the user may
  // not write refuses them.
  const struct {
    const wchar_t* refusing;
    std::vector<bool> written;
  } cases[] = {
      {L"Jpgfile", {true, false, false, false}},
      {L"Directory", {true, true, true, false}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(Narrow(FromWide(row.refusing)));
    RegDeleteTreeW(root_, nullptr);
    notices_ = 0;
    HKEY volatileKey = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root_, row.refusing, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &volatileKey, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(volatileKey);
    EXPECT_FALSE(Register(Ticks(true, true, true, true)));
    ExpectVerbsOf(row.written);
    EXPECT_EQ(notices_, 1);
  }
}

TEST_F(VerbRegistrationTest, StopsAtTheFirstVerbItCannotRemoveAndStillNotifiesOnce) {
  ASSERT_TRUE(Register(Ticks(true, true, true, true)));
  // Wine does not check the right to delete a key, but it checks reading: a
  // sub-key nobody may read, with a key of its own, cannot be emptied, so
  // neither it nor the verb can go.
  const std::u16string locked = u"Jpgfile\\shell\\Vornik加密\\ddeexec";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root_, WideText(locked + u"\\Application"), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  locked_.push_back(locked);
  SetRules(locked, L"D:P");

  EXPECT_FALSE(Unregister(Ticks(true, true, true, true)));
  EXPECT_FALSE(HasVerbs(u"Bmpfile"));
  EXPECT_FALSE(HasVerbs(u"Paint.Picture"));
  EXPECT_FALSE(HasVerbs(u"SystemFileAssociations\\.bmp"));
  EXPECT_TRUE(Exists(u"Jpgfile\\shell\\Vornik加密"));
  EXPECT_TRUE(HasVerbs(u"jpegfile")) << "stopped before the type's other classes";
  EXPECT_TRUE(HasVerbs(u"SystemFileAssociations\\.jpg")) << "stopped before the type's other classes";
  EXPECT_TRUE(HasVerbs(u"Pngfile")) << "stopped before the next type";
  EXPECT_TRUE(HasVerbs(Place{u"Directory", u"%1", false})) << "stopped before the folders";
  EXPECT_EQ(notices_, 2);
}

TEST(VerbRoot, AllUsersIsTheClassesRootAndTheCurrentUserHisOwnClasses) {
  EXPECT_EQ(VerbRoot(false).Key(), HKEY_CLASSES_ROOT);

  const wchar_t* const kUserClass = L"Software\\Classes\\VornikTestfile";
  RegDeleteTreeW(HKEY_CURRENT_USER, kUserClass);
  int notices = 0;
  {
    const VerbRoot user(true);
    ASSERT_NE(user.Key(), nullptr);
    EXPECT_TRUE(RegisterShellVerbs(user.Key(), {{u"VornikTest", true}}, kProgram,
                                   [&] { ++notices; }));
  }
  wchar_t buffer[512] = L"<poison>";
  DWORD size = sizeof buffer;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Classes\\VornikTestfile\\shell\\Vornik加密\\command",
                         nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(FromWide(buffer), kQuotedProgram + u"\"%1\" 0");
  EXPECT_TRUE(UnregisterShellVerbs(VerbRoot(true).Key(), {{u"VornikTest", true}}, [&] { ++notices; }));
  HKEY verb = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\VornikTestfile\\shell\\Vornik加密", 0,
                          KEY_READ, &verb),
            ERROR_SUCCESS);
  EXPECT_EQ(notices, 2);
  RegDeleteTreeW(HKEY_CURRENT_USER, kUserClass);
}

TEST(InstalledVerbsRoot, AllUsersIsTheMachinesClassesAndTheCurrentUserHisOwn) {
  const wchar_t* const kUserClass = L"Software\\Classes\\VornikTestfile";
  RegDeleteTreeW(HKEY_CURRENT_USER, kUserClass);
  {
    const VerbRoot user(true);
    ASSERT_TRUE(RegisterShellVerbs(user.Key(), {{u"VornikTest", true}}, kProgram, [] {}));
  }
  const InstalledVerbsRoot mine(true);
  const InstalledVerbsRoot everyones(false);
  ASSERT_NE(mine.Key(), nullptr);
  ASSERT_NE(everyones.Key(), nullptr);
  EXPECT_TRUE(ShellVerbsInstalled(mine.Key(), u"VornikTest"));
  EXPECT_FALSE(ShellVerbsInstalled(everyones.Key(), u"VornikTest")) << "the user's verbs are not everyone's";
  RegDeleteTreeW(HKEY_CURRENT_USER, kUserClass);
  EXPECT_FALSE(ShellVerbsInstalled(mine.Key(), u"VornikTest"));
}
}  // namespace
