#pragma once
// The command line of vornik-cli:
//   vornik-cli encrypt|decrypt [--codepage N] [--force] [--quiet] [-r] FILE|FOLDER...
//   vornik-cli --version | --help
#include <cstdint>
#include <string>
#include <vector>

struct CliOptions {
  bool encrypt = false;
  uint32_t codePage = 0;  // 0: the system's ANSI code page
  bool force = false;     // go on past warnings: an unrepresentable password, a suspicious result
  std::vector<std::u16string> files;
  bool quiet = false;     // only the failures
  bool recursive = false; // a folder's sub-folders' pictures too
  bool help = false;
  bool version = false;
};

// Parses the arguments after the program name. Returns an empty text on
// success, otherwise what is wrong with them.
std::u16string ParseCliOptions(const std::vector<std::u16string>& args, CliOptions& options);
