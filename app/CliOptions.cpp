#include "app/CliOptions.h"

#include <string>

#include "platform/runtime/AnsiText.h"

const char16_t kCliUsage[] =
    u"Usage: vornik-cli encrypt|decrypt [--codepage N] [--force] FILE...\n"
    u"Encrypts or decrypts the payload of BMP, JPEG (.jpg) and PNG pictures in place.\n"
    u"The password is read from standard input when it is not a terminal;\n"
    u"otherwise it is asked for twice without echo.\n"
    u"  --codepage N  convert the password with Windows code page N (936 for\n"
    u"                Simplified Chinese) instead of the system's ANSI code page:\n"
    u"                874, 932, 936, 949, 950, 1250 to 1258 or 65001 (UTF-8)\n"
    u"  --force       go on where a file would otherwise be refused: a password\n"
    u"                the code page cannot represent in full, a picture that looks\n"
    u"                already encrypted (encrypt), not encrypted or wrongly\n"
    u"                decrypted (decrypt); without it such a file is left unchanged\n"
    u"                and counts as failed";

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
    if (!optionsEnded && (arg == u"-h" || arg == u"--help")) {
      options.help = true;
      return {};
    }
    if (!optionsEnded && arg == u"--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == u"--codepage" || arg.rfind(u"--codepage=", 0) == 0)) {
      std::u16string value;
      if (arg == u"--codepage") {
        if (i + 1 >= args.size()) return u"--codepage needs a code page number";
        value = args[++i];
      } else {
        value = arg.substr(11);
      }
      if (!ParseCodePage(value, options.codePage)) return u"not an ANSI code page: " + value;
    } else if (!optionsEnded && arg == u"--force") {
      options.force = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == u'-') {
      return u"unknown option: " + arg;
    } else if (!modeSeen) {
      if (arg == u"encrypt") {
        options.encrypt = true;
      } else if (arg == u"decrypt") {
        options.encrypt = false;
      } else {
        return u"the first word must be encrypt or decrypt, not: " + arg;
      }
      modeSeen = true;
    } else {
      options.files.push_back(arg);
    }
  }
  if (!modeSeen) return u"say encrypt or decrypt";
  if (options.files.empty()) return u"name at least one picture file";
  return {};
}
