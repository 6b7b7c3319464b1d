#pragma once
// What the processor and the operating system let this process run, as far
// as the cipher cares. Every flag includes the OS's support for the register
// state it needs, so a set flag means the instructions can actually be used.
struct CpuFeatures {
  bool aesNi = false;    // AESENC/AESDEC on xmm registers (with SSE2)
  bool avx2 = false;     // AVX2, ymm state saved by the OS
  bool vaes = false;     // AES on ymm registers (VAES with AVX); zmm too when avx512f
  bool avx512f = false;  // AVX-512 Foundation, zmm and mask state saved by the OS
};

// Asks CPUID and XGETBV; all false on processors other than x86.
CpuFeatures DetectCpuFeatures();

// DetectCpuFeatures() of the first call, kept for the process's lifetime.
const CpuFeatures& ProcessorFeatures();
