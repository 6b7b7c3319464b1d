// CipherBuffer (AES-256-CBC in 512 KiB pieces) on each AES path this
// processor offers, forced in turn, beside OpenSSL's EVP aes-256-cbc over the
// same buffers, key and start vector, in the same run. Ends with a table of
// the medians and their ratios to OpenSSL.
//
//   vornik_bench                          (5 repetitions, medians)
//   vornik_bench --benchmark_repetitions=9 --benchmark_filter=Decrypt
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "crypto/Aes.h"
#include "crypto/AesDispatch.h"
#include "crypto/CipherBuffer.h"

namespace {

// A KeyText as the system makes it; its 32 ASCII bytes are the AES-256 key.
const std::string kKeyText = "FD12433F097107D9AAA0CC98C7DC4AB6";
constexpr int64_t kMiB = 1 << 20;
// Within the caches, and well beyond them.
const int64_t kSizes[] = {kMiB, 64 * kMiB};
const char* const kOpenSsl = "OpenSSL";

std::vector<uint8_t> Buffer(size_t size) {
  std::vector<uint8_t> data(size);
  uint32_t lcg = 12345;
  for (auto& b : data) {
    lcg = lcg * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(lcg >> 24);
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

void CipherBufferRun(benchmark::State& state, AesPath path, bool encrypt) {
  if (!SetAesPathForTesting(path)) {
    state.SkipWithError("path not available");
    return;
  }
  auto data = Buffer(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    CipherBuffer(data.data(), static_cast<uint32_t>(data.size()), kKeyText, encrypt);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// In place, no padding: the same work as CipherBuffer on whole blocks.
bool OpenSslCbc(EVP_CIPHER_CTX* ctx, bool encrypt, const std::vector<uint8_t>& iv,
                std::vector<uint8_t>& data) {
  const auto* key = reinterpret_cast<const unsigned char*>(kKeyText.data());
  int outLength = 0;
  int finalLength = 0;
  return EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv.data(), encrypt ? 1 : 0) == 1 &&
         EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
         EVP_CipherUpdate(ctx, data.data(), &outLength, data.data(),
                          static_cast<int>(data.size())) == 1 &&
         EVP_CipherFinal_ex(ctx, data.data() + outLength, &finalLength) == 1;
}

void OpenSslRun(benchmark::State& state, bool encrypt) {
  auto data = Buffer(static_cast<size_t>(state.range(0)));
  const auto iv = StartVector();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    if (!OpenSslCbc(ctx, encrypt, iv, data)) {
      state.SkipWithError("OpenSSL EVP call failed");
      break;
    }
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Before timing anything: every path gives OpenSSL's bytes both ways.
bool EveryPathAgreesWithOpenSsl() {
  const auto plain = Buffer(kMiB + 16 * 37);
  auto expected = plain;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  const bool ok = OpenSslCbc(ctx, true, StartVector(), expected);
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return false;
  for (AesPath path : AvailableAesPaths()) {
    SetAesPathForTesting(path);
    auto data = plain;
    CipherBuffer(data.data(), static_cast<uint32_t>(data.size()), kKeyText, true);
    const bool encrypted = data == expected;
    CipherBuffer(data.data(), static_cast<uint32_t>(data.size()), kKeyText, false);
    if (!encrypted || data != plain) {
      std::fprintf(stderr, "%s disagrees with OpenSSL\n", AesPathName(path));
      return false;
    }
  }
  return true;
}

std::string Name(const std::string& path, bool encrypt) {
  return path + (encrypt ? "/Encrypt" : "/Decrypt");
}

void RegisterAll() {
  for (bool encrypt : {true, false}) {
    for (AesPath path : AvailableAesPaths()) {
      auto* b = benchmark::RegisterBenchmark(Name(AesPathName(path), encrypt).c_str(),
                                             CipherBufferRun, path, encrypt);
      for (int64_t size : kSizes) b->Arg(size);
      b->Unit(benchmark::kMillisecond);
    }
    auto* b = benchmark::RegisterBenchmark(Name(kOpenSsl, encrypt).c_str(), OpenSslRun, encrypt);
    for (int64_t size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond);
  }
}

// The usual console output, plus the medians kept for the closing table.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool single = run.repetitions <= 1 && run.run_type == Run::RT_Iteration;
      if (run.error_occurred || !(single || run.aggregate_name == "median")) continue;
      const auto rate = run.counters.find("bytes_per_second");
      if (rate == run.counters.end()) continue;
      megabytesPerSecond_[run.run_name.function_name + "/" + run.run_name.args] =
          rate->second / 1e6;
    }
  }

  void PrintTable() const {
    std::printf("\nMedian MB/s (10^6 bytes per CPU second) and ratio to OpenSSL aes-256-cbc:\n");
    std::printf("%-11s %8s %10s %8s %10s %8s\n", "path", "MiB", "encrypt", "ratio", "decrypt",
                "ratio");
    for (AesPath path : AvailableAesPaths()) {
      for (int64_t size : kSizes) {
        const std::string arg = std::to_string(size);
        std::printf("%-11s %8lld", AesPathName(path), static_cast<long long>(size / kMiB));
        for (bool encrypt : {true, false}) {
          const double ours = Find(Name(AesPathName(path), encrypt) + "/" + arg);
          const double theirs = Find(Name(kOpenSsl, encrypt) + "/" + arg);
          if (ours > 0 && theirs > 0) {
            std::printf(" %10.0f %8.2f", ours, ours / theirs);
          } else {
            std::printf(" %10s %8s", "-", "-");
          }
        }
        std::printf("\n");
      }
    }
    for (int64_t size : kSizes) {
      const std::string arg = std::to_string(size);
      std::printf("%-11s %8lld", kOpenSsl, static_cast<long long>(size / kMiB));
      for (bool encrypt : {true, false}) {
        const double theirs = Find(Name(kOpenSsl, encrypt) + "/" + arg);
        if (theirs > 0) {
          std::printf(" %10.0f %8s", theirs, "");
        } else {
          std::printf(" %10s %8s", "-", "");
        }
      }
      std::printf("\n");
    }
  }

 private:
  double Find(const std::string& key) const {
    const auto it = megabytesPerSecond_.find(key);
    return it == megabytesPerSecond_.end() ? 0 : it->second;
  }

  std::map<std::string, double> megabytesPerSecond_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!EveryPathAgreesWithOpenSsl()) {
    std::fprintf(stderr, "A path and OpenSSL disagree; not timing.\n");
    return 1;
  }
  // Defaults first, so that flags on the command line win.
  std::vector<char*> args{argv[0]};
  std::string repetitions = "--benchmark_repetitions=5";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  args.push_back(repetitions.data());
  args.push_back(aggregates.data());
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  RegisterAll();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  benchmark::Shutdown();
  return 0;
}
