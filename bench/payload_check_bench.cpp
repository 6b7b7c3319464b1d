// The cost of the payload check and of the verification before the swap,
// beside a whole-file transformation of a 256 MiB picture (read, cipher,
// write, flush, replace) and beside the cipher alone over the same payload.
// Prints the medians and the check's share.
//   payload_check_bench [MiB=256] [folder=/tmp]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "crypto/CipherBuffer.h"
#include "crypto/TextEntryPoints.h"
#include "platform/runtime/AnsiText.h"
#include "platform/runtime/Utf.h"
#include "transform/PictureTransform.h"
#include "transform/TransformGuard.h"

namespace {
using Clock = std::chrono::steady_clock;

double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void Le32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 24-bit BMP, 4096 pixels wide, of smooth pixels with some grain: what a
// photo's histogram looks like to the check, without a palette to shortcut it.
std::vector<uint8_t> Picture(size_t payload) {
  std::vector<uint8_t> b(54 + payload);
  b[0] = 'B', b[1] = 'M';
  Le32(b, 2, static_cast<uint32_t>(b.size()));
  Le32(b, 10, 54);
  Le32(b, 14, 40);
  Le32(b, 18, 4096);
  Le32(b, 22, static_cast<uint32_t>(payload / (4096 * 3)));
  b[26] = 1, b[28] = 24;
  uint32_t lcg = 1;
  for (size_t i = 0; i < payload; ++i) {
    lcg = lcg * 1664525u + 1013904223u;
    b[54 + i] = static_cast<uint8_t>((i / 3 % 4096) / 32 + 64 + (lcg >> 28));
  }
  return b;
}
}  // namespace

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const std::filesystem::path folder = argc > 2 ? argv[2] : "/tmp";
  const std::vector<uint8_t> plain = Picture(mib << 20);
  const PayloadRegion region{54, 0};
  const size_t length = plain.size() - 54;
  std::string keyText;
  DeriveKeyText(u"bench", 3, true, keyText);
  const std::string& key = keyText;
  std::vector<uint8_t> cipher = plain;
  CipherBuffer(cipher.data() + 54, static_cast<uint32_t>(length), key, true);
  std::vector<uint8_t> work = plain;

  const double cipherMs = MedianMs(5, [&] {
    CipherBuffer(work.data() + 54, static_cast<uint32_t>(length), key, true);
  });
  const double encryptCheckMs = MedianMs(9, [&] {
    TransformGuard guard(true, u"bmp", plain.size(), region, plain.data(), nullptr);
    guard.OnInput(plain.data() + 54, length);
    guard.OnOutput(cipher.data() + 54, length);
    if (guard.Approve(key, {}) != DoubtAction::Write) std::abort();
  });
  const double decryptCheckMs = MedianMs(9, [&] {
    TransformGuard guard(false, u"bmp", plain.size(), region, cipher.data(), nullptr);
    guard.OnInput(cipher.data() + 54, length);
    guard.OnOutput(plain.data() + 54, length);
    if (guard.Assess() != Suspicion::None) std::abort();
  });

  const std::filesystem::path file = folder / "vornik-payload-check-bench.bmp";
  { std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(plain.data()), plain.size()); }
  const std::u16string path = Utf8ToUtf16(file.string());
  bool encrypt = true;
  const double wholeFileMs = MedianMs(6, [&] {
    if (!TransformPicture(path, encrypt, u"bench").IsWritten()) std::abort();
    encrypt = !encrypt;
  });
  std::filesystem::remove(file);

  std::printf("%zu MiB 24-bit BMP                       median\n", mib);
  std::printf("whole-file transformation, checks included %8.1f ms\n", wholeFileMs);
  std::printf("cipher alone over the payload              %8.1f ms\n", cipherMs);
  std::printf("checks of an encryption (incl. verify)     %8.2f ms  %5.2f%% of the whole file, %5.2f%% of the cipher\n",
              encryptCheckMs, 100 * encryptCheckMs / wholeFileMs, 100 * encryptCheckMs / cipherMs);
  std::printf("checks of a decryption                     %8.2f ms  %5.2f%% of the whole file, %5.2f%% of the cipher\n",
              decryptCheckMs, 100 * decryptCheckMs / wholeFileMs, 100 * decryptCheckMs / cipherMs);
  return 0;
}
