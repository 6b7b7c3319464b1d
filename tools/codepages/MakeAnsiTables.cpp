// Turns the dump of DumpCodePages (Windows' conversion of every UTF-16 code
// unit) into platform/runtime/AnsiTextTables.cpp: per code page, only what
// differs from this system's iconv, the look-alike ranges and a digest.
//   MakeAnsiTables DUMP-FOLDER OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/AnsiText.h"
#include "platform/runtime/AnsiTextIconv.h"
#include "platform/runtime/AnsiTextTables.h"

namespace {
struct Unit {
  std::string bytes;
  bool own = false;
};

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "MakeAnsiTables: " << message << '\n';
  std::exit(1);
}

std::vector<Unit> ReadDump(const std::string& name) {
  std::ifstream in(name);
  if (!in) Fail("cannot read " + name);
  std::vector<Unit> units(0x10000);
  std::string line;
  uint32_t expected = 0;
  while (std::getline(in, line)) {
    unsigned unit = 0;
    char hex[16] = {};
    int own = 0;
    if (std::sscanf(line.c_str(), "%X %15s %d", &unit, hex, &own) != 3 || unit != expected) {
      Fail(name + ": bad line: " + line);
    }
    const std::string digits(hex);
    if (digits.empty() || digits.size() > 4 || digits.size() % 2 != 0) Fail(name + ": " + line);
    for (size_t i = 0; i < digits.size(); i += 2) {
      units[unit].bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    }
    units[unit].own = own != 0;
    ++expected;
  }
  if (expected != 0x10000) Fail(name + ": not every code unit is there");
  return units;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

void Write(std::ostream& out, uint32_t codePage, const std::vector<Unit>& windows) {
  // A lone surrogate has no bytes of its own anywhere: it shows the default character.
  const std::string defaultBytes = windows[0xD800].bytes;
  if (defaultBytes.size() != 1) Fail("code page " + std::to_string(codePage) + ": odd default");
  IconvUnitEncoder iconv(codePage);
  if (!iconv.ok()) Fail("iconv lacks code page " + std::to_string(codePage));

  // Differences as runs of consecutive units with consecutive codes: the
  // user-defined areas of the Chinese code pages are long runs.
  struct Run {
    uint32_t first, count, code, length;
  };
  std::vector<Run> runs;
  std::ostringstream lookAlikes;
  size_t lookAlikeCount = 0;
  for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const Unit& win = windows[unit];
    std::string base;
    if (!iconv.Encode(static_cast<char16_t>(unit), base)) base = defaultBytes;
    if (win.own && win.bytes == defaultBytes && unit != static_cast<unsigned char>(defaultBytes[0])) {
      Fail("code page " + std::to_string(codePage) + ": " + Hex(unit, 4) + " is its own default");
    }
    if (base != win.bytes) {
      if (win.bytes.empty() || win.bytes.size() > 2) Fail("code page " + std::to_string(codePage) + ": long bytes");
      uint32_t code = 0;
      for (char c : win.bytes) code = code << 8 | static_cast<unsigned char>(c);
      const uint32_t length = static_cast<uint32_t>(win.bytes.size());
      if (!runs.empty() && runs.back().first + runs.back().count == unit &&
          runs.back().code + runs.back().count == code && runs.back().length == length) {
        ++runs.back().count;
      } else {
        runs.push_back({unit, 1, code, length});
      }
    }
    const bool lookAlike = !win.own && win.bytes != defaultBytes;
    if (lookAlike && (unit == 0 || windows[unit - 1].own || windows[unit - 1].bytes == defaultBytes)) {
      uint32_t last = unit;
      while (last < 0xFFFF && !windows[last + 1].own && windows[last + 1].bytes != defaultBytes) ++last;
      lookAlikes << (lookAlikeCount % 6 == 0 ? "\n   " : "") << " {" << Hex(unit, 4) << ", "
                 << Hex(last, 4) << "},";
      ++lookAlikeCount;
    }
  }
  const std::string cp = std::to_string(codePage);
  const uint64_t digest = AnsiTableDigest([&](char16_t u) { return windows[u].bytes; },
                                          [&](char16_t u) { return windows[u].own; });
  out << "\nconst AnsiUnitRun kDifferences" << cp << "[] = {";
  for (size_t i = 0; i < runs.size(); ++i) {
    out << (i % 4 == 0 ? "\n   " : "") << " {" << Hex(runs[i].first, 4) << ", " << runs[i].count
        << ", " << Hex(runs[i].code, 2 * static_cast<int>(runs[i].length)) << ", " << runs[i].length << "},";
  }
  out << "\n};\n";
  out << "const AnsiUnitRange kLookAlikes" << cp << "[] = {" << lookAlikes.str() << "\n};\n";
  out << "const AnsiCodePageTable kTable" << cp << " = {" << cp << ", '" << defaultBytes
      << "', kDifferences" << cp << ", " << runs.size() << ", kLookAlikes" << cp << ", "
      << lookAlikeCount << ", " << Hex(static_cast<unsigned>(digest >> 32), 8) << "'"
      << Hex(static_cast<unsigned>(digest & 0xFFFFFFFFu), 8).substr(2) << "u};\n";
  std::cerr << "code page " << cp << ": " << runs.size() << " runs of differences from iconv, "
            << lookAlikeCount << " look-alike ranges\n";
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: MakeAnsiTables DUMP-FOLDER OUTPUT.cpp");
  std::ostringstream out;
  out << "// Generated by tools/codepages/make-ansi-tables.sh from Windows'\n"
         "// WideCharToMultiByte and this system's iconv. Do not edit.\n"
         "#include \"platform/runtime/AnsiTextTables.h\"\n\n"
         "// clang-format off\n"
         "namespace {";
  std::vector<uint32_t> pages;
  for (uint32_t codePage : AnsiCodePages()) {
    if (codePage == kUtf8CodePage) continue;
    Write(out, codePage, ReadDump(std::string(argv[1]) + "/cp" + std::to_string(codePage) + ".txt"));
    pages.push_back(codePage);
  }
  out << "\nconst AnsiCodePageTable* const kTables[] = {";
  for (uint32_t codePage : pages) out << "&kTable" << codePage << ", ";
  out << "};\n}  // namespace\n// clang-format on\n\n"
         "const AnsiCodePageTable* FindAnsiCodePageTable(uint32_t codePage) {\n"
         "  for (const AnsiCodePageTable* table : kTables) {\n"
         "    if (table->codePage == codePage) return table;\n"
         "  }\n"
         "  return nullptr;\n"
         "}\n";
  std::ofstream file(argv[2], std::ios::binary);
  file << out.str();
  if (!file.flush()) Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
