#include "app/CliOptions.h"

#include <string>

#include "platform/runtime/AnsiText.h"

const char16_t kCliUsage[] =
    u"用法：vornik-cli encrypt|decrypt [--codepage N] [--force] [--quiet] [-r] 文件或文件夹...\n"
    u"      vornik-cli --version | --help（或 -h、/?）\n"
    u"就地加密（encrypt）或解密（decrypt）BMP、JPEG（.jpg）和 PNG 图片的内容，\n"
    u"文件的名称、长度和类型不变。\n"
    u"标准输入不是终端时，从中读取密码；否则不回显地询问两次，不一致时重新询问，\n"
    u"最多三次。同一个文件指定多次只处理一次。在 Windows 上，文件名最后一部分\n"
    u"中的 * 和 ? 由本程序展开。文件夹代表其中的 BMP、JPEG 和 PNG 图片；其中看起来\n"
    u"已经加密（加密时）或没有加密（解密时）的图片跳过，不算失败。\n"
    u"  --codepage N  用 Windows 代码页 N（简体中文为 936）而不是系统的 ANSI 代码页\n"
    u"                转换密码：874、932、936、949、950、1250 至 1258 或 65001（UTF-8）\n"
    u"  --force       在本会拒绝的地方继续：代码页无法完整表示的密码，看起来已经加密\n"
    u"                （加密时）、没有加密或解密结果不对（解密时）的图片；不加此项时，\n"
    u"                这样的文件保持不变，计为失败\n"
    u"  --quiet       只报告失败的文件，不显示进度和汇总\n"
    u"  -r, --recursive  也处理文件夹的子文件夹中的图片（不进入链接的文件夹）\n"
    u"  --version     显示版本\n"
    u"退出码：\n"
    u"  0  所有文件都已处理或跳过\n"
    u"  1  有文件失败（其余文件照常处理），或运行被取消（Ctrl-C 等）：正在处理的\n"
    u"     文件保持原样，之后的文件不处理\n"
    u"  2  用法或密码有误，没有处理任何文件";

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
        if (i + 1 >= args.size()) return u"--codepage 后面需要代码页编号";
        value = args[++i];
      } else {
        value = arg.substr(11);
      }
      if (!ParseCodePage(value, options.codePage)) return u"不是 ANSI 代码页：" + value;
    } else if (!optionsEnded && arg == u"--force") {
      options.force = true;
    } else if (!optionsEnded && (arg == u"--quiet" || arg == u"-q")) {
      options.quiet = true;
    } else if (!optionsEnded && (arg == u"--recursive" || arg == u"-r")) {
      options.recursive = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == u'-') {
      return u"未知选项：" + arg;
    } else if (!modeSeen) {
      if (arg == u"encrypt") {
        options.encrypt = true;
      } else if (arg == u"decrypt") {
        options.encrypt = false;
      } else {
        return u"第一个词应为 encrypt 或 decrypt，而不是：" + arg;
      }
      modeSeen = true;
    } else {
      options.files.push_back(arg);
    }
  }
  if (!modeSeen) return u"请指定 encrypt 或 decrypt";
  if (options.files.empty()) return u"请至少指定一个图片文件";
  return {};
}
