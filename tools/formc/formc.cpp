// Compiles a window description from its text form to a binary component
// stream, or with --dump shows a binary stream in the text form.
//
//   formc <input.txt> <output.bin>
//   formc --dump <input.bin>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/components/ComponentStreamReader.h"
#include "platform/components/ComponentStreamWriter.h"
#include "tools/formc/FormTextParser.h"
#include "tools/formc/FormTextWriter.h"

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + path);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

int Usage() {
  std::cerr << "usage: formc <input.txt> <output.bin>\n"
               "       formc --dump <input.bin>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string first = argv[1];
  const std::string second = argv[2];
  const std::string& input = first == "--dump" ? second : first;
  try {
    if (first == "--dump") {
      std::cout << WriteFormText(ReadComponentTree(ReadWholeFile(second)));
      std::cout.flush();
      if (!std::cout) throw std::runtime_error("cannot write the standard output");
    } else {
      WriteWholeFile(second, WriteComponentTree(ParseFormText(ReadWholeFile(first))));
    }
  } catch (const std::exception& e) {
    // A half-written output would pass for a compiled description.
    if (first != "--dump") std::remove(second.c_str());
    std::cerr << "formc: " << input << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}
