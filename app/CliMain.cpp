// vornik-cli: the picture transformation for batch work and for systems
// without the window program. Its output files are identical to the window
// program's for the same password and code page.
#include <set>
#include <string>
#include <vector>

#include "app/CliOptions.h"
#include "crypto/SecureZero.h"
#include "platform/runtime/AnsiText.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/Interruption.h"
#include "platform/runtime/Utf.h"
#include "transform/PasswordPair.h"
#include "transform/PictureTransform.h"

namespace {
enum ExitCode { kAllDone = 0, kSomeFailed = 1, kUsage = 2 };

std::u16string Number(uint32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string NotTextMessage() {
  const uint32_t codePage = StdinCodePage();
  if (codePage == kUtf8CodePage) return u"the password read from standard input is not valid UTF-8";
  return u"the password read from standard input is not valid text in code page " +
         Number(codePage) +
         u" (the console's input code page, or the ANSI code page without a console); "
         u"give it in that code page, or in UTF-8 after a byte-order mark";
}

// Reads the password; empty text and a message when there is none to use.
std::u16string ReadPassword(std::u16string& message) {
  std::u16string first;
  if (!StdinIsTerminal()) {
    if (ReadStdinLine(first) == InputLine::NotText) {
      message = NotTextMessage();
      return first;
    }
    // A piped password comes once: it is its own confirmation.
    message = CheckPasswordPair(first, first);
    return first;
  }
  if (ReadHiddenLine(u"Password: ", first) == InputLine::NotText) {
    message = NotTextMessage();
    return first;
  }
  std::u16string second;
  if (!first.empty() && ReadHiddenLine(u"Confirm password: ", second) == InputLine::NotText) {
    message = NotTextMessage();
  } else {
    message = CheckPasswordPair(first, second);
  }
  SecureWipe(second);
  if (!message.empty()) SecureWipe(first);
  return first;
}

// Every character the code page lacks becomes "?" or a look-alike, so many
// passwords would share one key.
std::u16string CodePageProblem(const std::u16string& password) {
  const uint32_t codePage = AnsiCodePage();
  if (IsRepresentableInCodePage(password, codePage)) return {};
  return u"code page " + Number(codePage) +
         u" cannot represent every character of the password: they would become \"?\" or "
         u"look-alike characters, and other passwords would give the same key. Choose another "
         u"password, or give --force to use this one";
}

// One line per file: what was done, or why not. A result the payload check
// finds suspicious is written only with --force.
bool ProcessFile(const std::u16string& path, bool encrypt, bool force, const std::u16string& password,
                 const TransformOptions& transform) {
  std::u16string message = CheckPictureFile(path);
  if (message.empty()) {
    try {
      Suspicion refused = Suspicion::None;
      TransformOptions options = transform;
      options.answer = [&](Suspicion s) {
        refused = s;
        return force;
      };
      const bool written = TransformPicture(path, encrypt, password, options);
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

// notUtf8: arguments whose bytes were not UTF-8 (never on Windows). They are
// shown with replacement characters, and that shown name may be another file.
int Run(const std::vector<std::u16string>& args, const std::set<std::u16string>& notUtf8) {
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
      WriteLine(ConsoleStream::Error,
                u"vornik-cli: code page " + Number(options.codePage) + u" is not available here");
      return kUsage;
    }
    SetAnsiCodePage(options.codePage);
  }
  std::u16string message;
  std::u16string password = ReadPassword(message);
  if (message.empty() && !options.force) message = CodePageProblem(password);
  if (!message.empty()) {
    SecureWipe(password);
    WriteLine(ConsoleStream::Error, u"vornik-cli: " + message);
    return kUsage;
  }
  bool allDone = true;
  TransformOptions transform;
  transform.cancel = StopOnInterruption();
  // A file named twice (or by a link and its target) is changed once: a
  // second pass would undo or double the first. Its identity is taken before
  // any change, since a replaced file is a new one.
  std::vector<std::string> identities;
  for (const std::u16string& file : options.files) identities.push_back(FileIdentityKey(file));
  std::set<std::string> seen;
  for (size_t i = 0; i < options.files.size(); ++i) {
    const std::u16string& file = options.files[i];
    if (transform.cancel->load()) {
      allDone = false;
      break;
    }
    if (notUtf8.count(file) != 0) {
      WriteLine(ConsoleStream::Error,
                file + u": the file name is not valid UTF-8; rename the file to process it");
      allDone = false;
      continue;
    }
    if (!identities[i].empty() && !seen.insert(identities[i]).second) {
      WriteLine(ConsoleStream::Output, u"skipped (named before): " + file);
      continue;
    }
    allDone = ProcessFile(file, options.encrypt, options.force, password, transform) && allDone;
  }
  SecureWipe(password);
  return allDone ? kAllDone : kSomeFailed;
}
}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  return Run(args, {});
}
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  std::set<std::u16string> notUtf8;
  for (int i = 1; i < argc; ++i) {
    args.push_back(Utf8ToUtf16(argv[i]));
    if (!IsValidUtf8(argv[i])) notUtf8.insert(args.back());
  }
  return Run(args, notUtf8);
}
#endif
