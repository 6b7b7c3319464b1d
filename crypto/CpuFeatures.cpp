#include "crypto/CpuFeatures.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>

#include <cstdint>

namespace {

// Leaf 1
constexpr unsigned kEdxSse2 = 1u << 26;
constexpr unsigned kEcxAes = 1u << 25;
constexpr unsigned kEcxOsXsave = 1u << 27;
constexpr unsigned kEcxAvx = 1u << 28;
// Leaf 7, sub-leaf 0
constexpr unsigned kEbxAvx2 = 1u << 5;
constexpr unsigned kEbxAvx512f = 1u << 16;
constexpr unsigned kEcxVaes = 1u << 9;
// XCR0: the register state the OS saves on a context switch.
constexpr uint64_t kXcr0SseAvx = 0x6;   // xmm, upper ymm halves
constexpr uint64_t kXcr0Avx512 = 0xE6;  // and opmask, upper zmm halves, zmm16-31

// Only valid when CPUID reports OSXSAVE. Spelled as bytes: the xgetbv
// mnemonic would need the xsave target for this one function.
uint64_t ReadXcr0() {
  uint32_t low = 0;
  uint32_t high = 0;
  __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(low), "=d"(high) : "c"(0));
  return uint64_t{high} << 32 | low;
}

}  // namespace

CpuFeatures DetectCpuFeatures() {
  CpuFeatures features;
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return features;
  features.aesNi = (ecx & kEcxAes) != 0 && (edx & kEdxSse2) != 0;

  const bool osSavesAvx =
      (ecx & kEcxOsXsave) != 0 && (ecx & kEcxAvx) != 0 && (ReadXcr0() & kXcr0SseAvx) == kXcr0SseAvx;
  if (!osSavesAvx || __get_cpuid_max(0, nullptr) < 7) return features;
  const bool osSavesAvx512 = (ReadXcr0() & kXcr0Avx512) == kXcr0Avx512;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  features.avx2 = (ebx & kEbxAvx2) != 0;
  features.vaes = features.aesNi && (ecx & kEcxVaes) != 0;
  features.avx512f = osSavesAvx512 && (ebx & kEbxAvx512f) != 0;
  return features;
}

#else

CpuFeatures DetectCpuFeatures() { return CpuFeatures{}; }

#endif

const CpuFeatures& ProcessorFeatures() {
  static const CpuFeatures features = DetectCpuFeatures();
  return features;
}
