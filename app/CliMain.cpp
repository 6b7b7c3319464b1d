// vornik-cli: the picture transformation for batch work and for systems
// without the window program. Its output files are identical to the window
// program's for the same password and code page.
#include <string>
#include <vector>

#include "app/CliOptions.h"
#include "platform/runtime/AnsiText.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf.h"
#include "transform/PictureTransform.h"

namespace {
// The password window's own messages, so both front ends speak alike.
constexpr char16_t kEnterPassword[] = u"请输入密码";
constexpr char16_t kConfirmPassword[] = u"请确认密码";
constexpr char16_t kPasswordsDiffer[] = u"两次密码输入不一致，请修改";

enum ExitCode { kAllDone = 0, kSomeFailed = 1, kUsage = 2 };

void Wipe(std::u16string& text) {
  volatile char16_t* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

// Reads the password; empty text and a message when there is none to use.
std::u16string ReadPassword(std::u16string& message) {
  std::u16string first;
  if (!StdinIsTerminal()) {
    ReadStdinLine(first);
    if (first.empty()) message = kEnterPassword;
    return first;
  }
  ReadHiddenLine(u"Password: ", first);
  if (first.empty()) {
    message = kEnterPassword;
    return first;
  }
  std::u16string second;
  ReadHiddenLine(u"Confirm password: ", second);
  if (second.empty()) {
    message = kConfirmPassword;
  } else if (second != first) {
    message = kPasswordsDiffer;
  }
  Wipe(second);
  if (!message.empty()) Wipe(first);
  return first;
}

// One line per file: what was done, or why not. A result the payload check
// finds suspicious is written only with --force.
bool ProcessFile(const std::u16string& path, bool encrypt, bool force, const std::u16string& password) {
  std::u16string message = CheckPictureFile(path);
  if (message.empty()) {
    try {
      Suspicion refused = Suspicion::None;
      const bool written = TransformPicture(path, encrypt ? u"0" : u"1", password, [&](Suspicion s) {
        refused = s;
        return force;
      });
      if (!written) message = SuspicionText(refused) + u"，未改动（--force 可强制写入）";
    } catch (const Exception& error) {
      message = error.Message();
    } catch (const std::bad_alloc&) {
      message = u"Out of memory";
    }
  }
  if (!message.empty()) {
    WriteLine(ConsoleStream::Error, path + u": " + message);
    return false;
  }
  WriteLine(ConsoleStream::Output, (encrypt ? u"encrypted: " : u"decrypted: ") + path);
  return true;
}

int Run(const std::vector<std::u16string>& args) {
  CliOptions options;
  const std::u16string problem = ParseCliOptions(args, options);
  if (options.help) {
    WriteLine(ConsoleStream::Output, kCliUsage);
    return kAllDone;
  }
  if (!problem.empty()) {
    WriteLine(ConsoleStream::Error, u"vornik-cli: " + problem);
    WriteLine(ConsoleStream::Error, kCliUsage);
    return kUsage;
  }
  if (options.codePage != 0) {
    if (!IsAnsiCodePageAvailable(options.codePage)) {
      const std::string number = std::to_string(options.codePage);
      WriteLine(ConsoleStream::Error, u"vornik-cli: code page " +
                                          std::u16string(number.begin(), number.end()) +
                                          u" is not available here");
      return kUsage;
    }
    SetAnsiCodePage(options.codePage);
  }
  std::u16string message;
  std::u16string password = ReadPassword(message);
  if (!message.empty()) {
    WriteLine(ConsoleStream::Error, u"vornik-cli: " + message);
    return kUsage;
  }
  bool allDone = true;
  for (const std::u16string& file : options.files) {
    allDone = ProcessFile(file, options.encrypt, options.force, password) && allDone;
  }
  Wipe(password);
  return allDone ? kAllDone : kSomeFailed;
}
}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  return Run(args);
}
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8ToUtf16(argv[i]));
  return Run(args);
}
#endif
