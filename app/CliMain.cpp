// vornik-cli: the picture transformation for batch work and for systems
// without the window program. Its output files are identical to the window
// program's for the same password and code page.
#include <string>
#include <vector>

#include "app/CliOptions.h"
#include "crypto/SecureZero.h"
#include "platform/runtime/AnsiText.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf.h"
#include "transform/PasswordPair.h"
#include "transform/PictureTransform.h"

namespace {
enum ExitCode { kAllDone = 0, kSomeFailed = 1, kUsage = 2 };

// Reads the password; empty text and a message when there is none to use.
std::u16string ReadPassword(std::u16string& message) {
  std::u16string first;
  if (!StdinIsTerminal()) {
    ReadStdinLine(first);
    // A piped password comes once: it is its own confirmation.
    message = CheckPasswordPair(first, first);
    return first;
  }
  std::u16string second;
  ReadHiddenLine(u"Password: ", first);
  if (!first.empty()) ReadHiddenLine(u"Confirm password: ", second);
  message = CheckPasswordPair(first, second);
  SecureWipe(second);
  if (!message.empty()) SecureWipe(first);
  return first;
}

// One line per file: what was done, or why not.
bool ProcessFile(const std::u16string& path, bool encrypt, const std::u16string& password) {
  std::u16string message = CheckPictureFile(path);
  if (message.empty()) {
    try {
      TransformPicture(path, encrypt, password);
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
    allDone = ProcessFile(file, options.encrypt, password) && allDone;
  }
  SecureWipe(password);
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
