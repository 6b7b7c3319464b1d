#include "shell/VerbCommandLine.h"

namespace {
constexpr char16_t kViewSwitch[] = u"--view";
}  // namespace

std::u16string VerbCommand(const std::u16string& programPath, VerbAction action,
                           std::u16string_view placeholder) {
  const std::u16string program = u"\"" + programPath + u"\" ";
  const std::u16string target = u"\"" + std::u16string(placeholder) + u"\"";
  switch (action) {
    case VerbAction::Encrypt: return program + target + u" 0";
    case VerbAction::Decrypt: return program + target + u" 1";
    case VerbAction::View: break;
  }
  return program + kViewSwitch + u" " + target;
}

bool IsEncryptMode(const std::u16string& modeDigit) { return modeDigit == u"0"; }

std::optional<VerbRequest> ReadVerbArguments(const std::vector<std::u16string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  if (arguments.size() >= 2 && arguments[0] == kViewSwitch) return VerbRequest{VerbAction::View, arguments[1]};
  const bool encrypt = arguments.size() >= 2 && IsEncryptMode(arguments[1]);
  return VerbRequest{encrypt ? VerbAction::Encrypt : VerbAction::Decrypt, arguments[0]};
}
