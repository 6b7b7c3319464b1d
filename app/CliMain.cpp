// vornik-cli: the picture transformation for batch work and for systems
// without the window program. Its output files are identical to the window
// program's for the same password and code page.
#include <set>
#include <string>
#include <vector>

#include "VornikVersion.h"
#include "app/CliBatch.h"
#include "app/CliOptions.h"
#include "platform/runtime/SecureZero.h"
#include "platform/runtime/AnsiText.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FullPath.h"
#include "platform/runtime/Interruption.h"
#include "platform/runtime/LanguageChoice.h"
#include "platform/runtime/Utf.h"
#include "text/UserTexts.h"
#include "transform/DistinctPictures.h"
#include "transform/PasswordPair.h"
#include "transform/PasswordStrength.h"
#include "transform/PictureTransform.h"

#ifdef _WIN32
#include "platform/runtime/WideText.h"
#endif

namespace {
enum ExitCode { kAllDone = 0, kSomeFailed = 1, kUsage = 2 };

std::u16string NotTextMessage() {
  const uint32_t codePage = StdinCodePage();
  if (codePage == kUtf8CodePage) return Say<Text::CliPipedNotUtf8>();
  return Say<Text::CliPipedNotInCodePage>(codePage);
}

// Tries at the prompt before a mistyped confirmation ends the run.
constexpr int kPasswordTries = 3;

// Reads the password; empty text and a message when there is none to use.
// Encrypting, a typed password gets the window's hint when it is weak; only
// a hint, as there.
std::u16string ReadPassword(std::u16string& message, bool encrypting) {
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
  for (int attempt = 1; attempt <= kPasswordTries; ++attempt) {
    if (ReadHiddenLine(Say<Text::CliPasswordPrompt>(), first) == InputLine::NotText) {
      message = NotTextMessage();
      return first;
    }
    if (encrypting) {
      const std::u16string hint = WeakPasswordHint(first);
      if (!hint.empty()) WriteLine(ConsoleStream::Error, hint);
    }
    std::u16string second;
    if (!first.empty() && ReadHiddenLine(Say<Text::CliPasswordAgainPrompt>(), second) == InputLine::NotText) {
      SecureWipe(first);
      message = NotTextMessage();
      return first;
    }
    message = CheckPasswordPair(first, second);
    SecureWipe(second);
    if (message.empty()) return first;
    SecureWipe(first);
    // A mistyped entry is asked for again, as the password window does.
    if (attempt < kPasswordTries) WriteLine(ConsoleStream::Error, message);
  }
  return first;
}

// Every character the code page lacks becomes "?" or a look-alike, so many
// passwords would share one key.
std::u16string CodePageProblem(const std::u16string& password) {
  const uint32_t codePage = AnsiCodePage();
  if (IsRepresentableInCodePage(password, codePage)) return {};
  return Say<Text::CliCodePageLosesCharacters>(codePage);
}

// notUtf8: arguments whose bytes were not UTF-8 (never on Windows). They are
// shown with replacement characters, and that shown name may be another file.
int Run(const std::vector<std::u16string>& args, const std::set<std::u16string>& notUtf8) {
  CliOptions options;
  const std::u16string problem = ParseCliOptions(args, options);
  if (options.help) {
    WriteLine(ConsoleStream::Output, Say<Text::CliUsage>());
    return kAllDone;
  }
  if (options.version) {
    WriteLine(ConsoleStream::Output, u"vornik-cli " + Utf8ToUtf16(VORNIK_VERSION_TEXT));
    return kAllDone;
  }
  // The mistake and where to read more: the whole help would bury the one
  // line that matters.
  if (!problem.empty()) {
    WriteLine(ConsoleStream::Error, u"vornik-cli: " + problem);
    WriteLine(ConsoleStream::Error, Say<Text::CliMoreHelp>());
    return kUsage;
  }
  if (options.codePage != 0) {
    if (!IsAnsiCodePageAvailable(options.codePage)) {
      WriteLine(ConsoleStream::Error, u"vornik-cli: " + Say<Text::CliCodePageUnavailable>(options.codePage));
      return kUsage;
    }
    SetAnsiCodePage(options.codePage);
  }
  // Until the password is in, a stop ends the run at once (nothing is
  // changed yet, and a read of a piped password cannot be woken), as a
  // cancelled run: never with exit code 0. At the prompt Ctrl-C gives the
  // terminal its echo back first.
  EndOnInterruption(kSomeFailed);
  // A file named twice (or by a link and its target, or with its folder) is
  // changed once.
  ExpandedSelection listed =
      ExpandSelection(CommandLineFiles(ExpandFileArguments(options.files)), options.recursive);
  CliBatchSettings settings{options.encrypt, options.force, options.quiet, nullptr};
  // What needs no password is said before one is typed; with nothing left
  // to do, no password is asked for.
  const CliPlan plan =
      SayBeforePassword(std::move(listed), settings, notUtf8, Say<Text::NameNotUtf8>());
  if (plan.listed.files.empty()) return RunCliBatch(plan, settings, nullptr) ? kAllDone : kSomeFailed;
  std::u16string message;
  std::u16string password = ReadPassword(message, options.encrypt);
  if (message.empty() && !options.force) message = CodePageProblem(password);
  if (!message.empty()) {
    SecureWipe(password);
    WriteLine(ConsoleStream::Error, u"vornik-cli: " + message);
    return kUsage;
  }
  // The key is made once for every picture, and the password wiped with it.
  const PictureKey key = PictureKey::TakeFrom(password);
  settings.cancel = StopOnInterruption();
  return RunCliBatch(plan, settings, &key) ? kAllDone : kSomeFailed;
}
}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  ChooseUserLanguage();
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(FromWide(argv[i]));
  return Run(args, {});
}
#else
int main(int argc, char** argv) {
  ChooseUserLanguage();
  std::vector<std::u16string> args;
  std::set<std::u16string> notUtf8;
  for (int i = 1; i < argc; ++i) {
    args.push_back(Utf8ToUtf16(argv[i]));
    if (!IsValidUtf8(argv[i])) notUtf8.insert(args.back());
  }
  return Run(args, notUtf8);
}
#endif
