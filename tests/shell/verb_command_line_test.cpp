// Both ends of the verbs' command line: the command written for Explorer and
// the arguments read back at start-up, through the program's own splitting
// of its command line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Utf.h"
#include "shell/VerbCommandLine.h"

namespace {
// What Explorer runs: the command with the placeholder replaced by the path.
std::u16string ExplorerCommandLine(const std::u16string& command, const std::u16string& placeholder,
                                   const std::u16string& path) {
  std::u16string line = command;
  const size_t at = line.find(placeholder);
  if (at != std::u16string::npos) line.replace(at, placeholder.size(), path);
  return line;
}

TEST(VerbCommandLine, EveryVerbsPathAndActionComeBackAsWritten) {
  struct Verb {
    VerbAction action;
    const char16_t* placeholder;  // "%1" a file's or folder's verb, "%V" a folder background's
  };
  const Verb verbs[] = {
      {VerbAction::Encrypt, u"%1"}, {VerbAction::Decrypt, u"%1"}, {VerbAction::View, u"%1"},
      {VerbAction::Encrypt, u"%V"}, {VerbAction::Decrypt, u"%V"},
  };
  // A double quote cannot be part of a Windows file name; the quotes that can
  // are here. No backslash escapes, so a folder's trailing one stays.
  const std::u16string paths[] = {
      u"C:\\Users\\Li Wei\\My Pictures\\summer day.jpg",
      u"C:\\照片\\春节 2024\\全家福.png",
      u"D:\\it's\\‘单引号’ “双引号” 「括号」.bmp",
      u"D:\\Scans\\",
      u"C:\\",
      u"\\\\server\\share name\\图片 0\\",
      u"C:\\a\\1",
  };
  const std::u16string programs[] = {u"C:\\Program Files\\精灵\\vornik.exe", u"D:\\vornik.exe"};
  for (const std::u16string& program : programs) {
    for (const Verb& verb : verbs) {
      for (const std::u16string& path : paths) {
        const std::u16string line = ExplorerCommandLine(VerbCommand(program, verb.action, verb.placeholder),
                                                        verb.placeholder, path);
        SCOPED_TRACE(Utf16ToUtf8(line));
        const std::vector<std::u16string> split = SplitCommandLine(line);
        ASSERT_FALSE(split.empty());
        EXPECT_EQ(split.front(), program);
        const std::optional<VerbRequest> request =
            ReadVerbArguments(std::vector<std::u16string>(split.begin() + 1, split.end()));
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->action, verb.action);
        EXPECT_EQ(request->path, path);
      }
    }
  }
}

TEST(VerbCommandLine, ReadsWhatOtherCommandLinesAskTheOldWay) {
  struct Case {
    std::vector<std::u16string> arguments;
    bool request;
    VerbAction action;
    std::u16string path;
  };
  const Case cases[] = {
      {{}, false, VerbAction::Decrypt, u""},                                    // the main window
      {{u"a.jpg"}, true, VerbAction::Decrypt, u"a.jpg"},                        // no mode digit decrypts
      {{u"a.jpg", u"0", u"x"}, true, VerbAction::Encrypt, u"a.jpg"},            // further ones ignored
      {{u"a.jpg", u"00"}, true, VerbAction::Decrypt, u"a.jpg"},
      {{u"--view"}, true, VerbAction::Decrypt, u"--view"},                      // the switch needs a path
      {{u"--view", u"a.jpg", u"0"}, true, VerbAction::View, u"a.jpg"},
      {{u"a.jpg", u"--view"}, true, VerbAction::Decrypt, u"a.jpg"},             // only before the path
      {{u"--VIEW", u"a.jpg"}, true, VerbAction::Decrypt, u"--VIEW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : Utf16ToUtf8(c.arguments.front()));
    const std::optional<VerbRequest> request = ReadVerbArguments(c.arguments);
    ASSERT_EQ(request.has_value(), c.request);
    if (!request) continue;
    EXPECT_EQ(request->action, c.action);
    EXPECT_EQ(request->path, c.path);
  }
}

TEST(VerbCommand, QuotesTheProgramAndThePlaceholderWithTheModeDigitAfterOrTheViewSwitchBefore) {
  EXPECT_EQ(VerbCommand(u"C:\\a b\\vornik.exe", VerbAction::Encrypt), u"\"C:\\a b\\vornik.exe\" \"%1\" 0");
  EXPECT_EQ(VerbCommand(u"C:\\a b\\vornik.exe", VerbAction::Decrypt), u"\"C:\\a b\\vornik.exe\" \"%1\" 1");
  EXPECT_EQ(VerbCommand(u"C:\\a b\\vornik.exe", VerbAction::View), u"\"C:\\a b\\vornik.exe\" --view \"%1\"");
  EXPECT_EQ(VerbCommand(u"C:\\a b\\vornik.exe", VerbAction::Decrypt, u"%V"), u"\"C:\\a b\\vornik.exe\" \"%V\" 1");
}

TEST(IsEncryptMode, OnlyTheDigitZeroEncrypts) {
  EXPECT_TRUE(IsEncryptMode(u"0"));
  for (const std::u16string mode : {u"1", u"2", u"00", u" 0", u"0 ", u"", u"０"}) {
    EXPECT_FALSE(IsEncryptMode(mode));
  }
}
}  // namespace
