// CipherBuffer (table-driven AES-256-CBC in 512 KiB pieces) beside OpenSSL's
// EVP aes-256-cbc over the same buffers, key and start vector.
//
//   vornik_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/Aes.h"
#include "crypto/CipherBuffer.h"

namespace {

// A KeyText as the system makes it; its 32 ASCII bytes are the AES-256 key.
const std::string kKeyText = "FD12433F097107D9AAA0CC98C7DC4AB6";

std::vector<uint8_t> Buffer(size_t size) {
  std::vector<uint8_t> data(size);
  uint32_t seed = 12345;
  for (auto& b : data) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return data;
}

// The start vector CipherBuffer uses: E_K(16 x 0xFF).
std::vector<uint8_t> StartVector() {
  AesInit(reinterpret_cast<const uint8_t*>(kKeyText.data()), 32, nullptr);
  std::vector<uint8_t> iv(AesContext.startVector, AesContext.startVector + 16);
  AesClear();
  return iv;
}

void BM_CipherBuffer(benchmark::State& state, bool encrypt) {
  auto data = Buffer(static_cast<size_t>(state.range(0)));
  const std::u16string keyText(kKeyText.begin(), kKeyText.end());
  for (auto _ : state) {
    CipherBuffer(data.data(), static_cast<uint32_t>(data.size()), keyText, encrypt);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_OpenSsl(benchmark::State& state, bool encrypt) {
  auto data = Buffer(static_cast<size_t>(state.range(0)));
  const auto iv = StartVector();
  const auto* key = reinterpret_cast<const unsigned char*>(kKeyText.data());
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    int outLength = 0;
    int finalLength = 0;
    bool ok;
    if (encrypt) {
      ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv.data()) == 1 &&
           EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
           EVP_EncryptUpdate(ctx, data.data(), &outLength, data.data(),
                             static_cast<int>(data.size())) == 1 &&
           EVP_EncryptFinal_ex(ctx, data.data() + outLength, &finalLength) == 1;
    } else {
      ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv.data()) == 1 &&
           EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
           EVP_DecryptUpdate(ctx, data.data(), &outLength, data.data(),
                             static_cast<int>(data.size())) == 1 &&
           EVP_DecryptFinal_ex(ctx, data.data() + outLength, &finalLength) == 1;
    }
    if (!ok) {
      state.SkipWithError("OpenSSL EVP call failed");
      break;
    }
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Before timing anything: both paths give the same bytes.
bool SameResultAsOpenSsl() {
  auto ours = Buffer(1 << 20);
  auto theirs = ours;
  CipherBuffer(ours.data(), static_cast<uint32_t>(ours.size()),
               std::u16string(kKeyText.begin(), kKeyText.end()), true);
  const auto iv = StartVector();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int outLength = 0;
  int finalLength = 0;
  const bool ok =
      EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                         reinterpret_cast<const unsigned char*>(kKeyText.data()), iv.data()) == 1 &&
      EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
      EVP_EncryptUpdate(ctx, theirs.data(), &outLength, theirs.data(),
                        static_cast<int>(theirs.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx, theirs.data() + outLength, &finalLength) == 1;
  EVP_CIPHER_CTX_free(ctx);
  return ok && ours == theirs;
}

constexpr int64_t kMiB = 1 << 20;

BENCHMARK_CAPTURE(BM_CipherBuffer, Encrypt, true)
    ->Arg(kMiB)
    ->Arg(64 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CipherBuffer, Decrypt, false)
    ->Arg(kMiB)
    ->Arg(64 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSsl, Encrypt, true)
    ->Arg(kMiB)
    ->Arg(64 * kMiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSsl, Decrypt, false)
    ->Arg(kMiB)
    ->Arg(64 * kMiB)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!SameResultAsOpenSsl()) {
    std::fprintf(stderr, "CipherBuffer and OpenSSL disagree; not timing.\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
