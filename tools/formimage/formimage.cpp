// Makes a window's stored description image: the binary description
// compressed with LZMA (5 property bytes, the 64-bit size, the data), the tag
// bytes F5 B2 in front, the whole XORed with the store's key.
//
//   formimage <description.bin> Main|About|Pass <image.bin> [--wrong-key]
//
// --wrong-key scrambles with another store's key, for tests of a damaged image.
#include <lzma.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "formstore/StoreKeys.h"

namespace {
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, 9)) throw std::runtime_error("no LZMA preset 9");
  // A dictionary no larger than the description keeps the decoder's memory small.
  options.dict_size = 4096;
  while (options.dict_size < data.size()) options.dict_size *= 2;
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_alone_encoder(&strm, &options) != LZMA_OK) throw std::runtime_error("LZMA encoder");
  std::vector<uint8_t> out(data.size() + data.size() / 2 + 1024);
  strm.next_in = data.data();
  strm.avail_in = data.size();
  strm.next_out = out.data();
  strm.avail_out = out.size();
  const lzma_ret result = lzma_code(&strm, LZMA_FINISH);
  out.resize(out.size() - strm.avail_out);
  lzma_end(&strm);
  if (result != LZMA_STREAM_END) throw std::runtime_error("LZMA encoding failed");
  // The stand-alone encoder leaves the size open; the image states it.
  for (int i = 0; i < 8; ++i) out[5 + i] = static_cast<uint8_t>(uint64_t{data.size()} >> (8 * i));
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 4 || argc > 5 || (argc == 5 && std::strcmp(argv[4], "--wrong-key") != 0)) {
      std::cerr << "usage: formimage <description.bin> Main|About|Pass <image.bin> [--wrong-key]\n";
      return 2;
    }
    const std::string store = argv[2];
    const bool wrong = argc == 5;
    const uint8_t* key;
    size_t keyLength;
    if (store == "Main") {
      key = wrong ? kUnitPassKey : kUnitMainKey, keyLength = wrong ? sizeof kUnitPassKey : sizeof kUnitMainKey;
    } else if (store == "About") {
      key = wrong ? kUnitMainKey : kUnitAboutKey, keyLength = wrong ? sizeof kUnitMainKey : sizeof kUnitAboutKey;
    } else if (store == "Pass") {
      key = wrong ? kUnitMainKey : kUnitPassKey, keyLength = wrong ? sizeof kUnitMainKey : sizeof kUnitPassKey;
    } else {
      throw std::runtime_error("unknown store " + store);
    }
    std::vector<uint8_t> image = {0xF5, 0xB2};
    const std::vector<uint8_t> packed = Compress(ReadFile(argv[1]));
    image.insert(image.end(), packed.begin(), packed.end());
    for (size_t i = 0; i < image.size(); ++i) image[i] ^= key[i % keyLength];
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[3]);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "formimage: " << error.what() << "\n";
    return 1;
  }
}
