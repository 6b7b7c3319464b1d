#include "app/CliOptions.h"

#include <string>

#include "platform/runtime/AnsiText.h"
#include "text/UserTexts.h"

namespace {
bool ParseCodePage(const std::u16string& text, uint32_t& codePage) {
  if (text.empty() || text.size() > 5) return false;
  uint32_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + static_cast<uint32_t>(c - u'0');
  }
  if (!IsAnsiCodePage(value)) return false;
  codePage = value;
  return true;
}
}  // namespace

std::u16string ParseCliOptions(const std::vector<std::u16string>& args, CliOptions& options) {
  options = CliOptions{};
  bool modeSeen = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    // "/?" as Windows' own commands take it.
    if (!optionsEnded && (arg == u"-h" || arg == u"--help" || arg == u"/?")) {
      options.help = true;
      return {};
    }
    if (!optionsEnded && arg == u"--version") {
      options.version = true;
      return {};
    }
    if (!optionsEnded && arg == u"--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == u"--codepage" || arg.rfind(u"--codepage=", 0) == 0)) {
      std::u16string value;
      if (arg == u"--codepage") {
        if (i + 1 >= args.size()) return Say<Text::CliCodePageMissing>();
        value = args[++i];
      } else {
        value = arg.substr(11);
      }
      if (!ParseCodePage(value, options.codePage)) return Say<Text::CliNotAnsiCodePage>(value);
    } else if (!optionsEnded && arg == u"--force") {
      options.force = true;
    } else if (!optionsEnded && (arg == u"--quiet" || arg == u"-q")) {
      options.quiet = true;
    } else if (!optionsEnded && (arg == u"--recursive" || arg == u"-r")) {
      options.recursive = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == u'-') {
      return Say<Text::CliUnknownOption>(arg);
    } else if (!modeSeen) {
      if (arg == u"encrypt") {
        options.encrypt = true;
      } else if (arg == u"decrypt") {
        options.encrypt = false;
      } else {
        return Say<Text::CliFirstWordNotMode>(arg);
      }
      modeSeen = true;
    } else {
      options.files.push_back(arg);
    }
  }
  if (!modeSeen) return Say<Text::CliModeMissing>();
  if (options.files.empty()) return Say<Text::CliFilesMissing>();
  return {};
}
