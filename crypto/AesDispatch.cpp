/*
 * Picks an AES path from the processor's features at first use and keeps it in one function-local
 * static. The list of runnable paths gives the default, its last entry, and limits what can be
 * forced. Each request for the active functions maps the current path to its encrypt and decrypt
 * pair.
 */
#include "crypto/AesDispatch.h"

#include <algorithm>

namespace {
AesPath& ActivePath() {
  static AesPath path = ChooseAesPath(ProcessorFeatures());
  return path;
}
}  // namespace

const char* AesPathName(AesPath path) {
  switch (path) {
    case AesPath::Table:
      return "Table";
    case AesPath::AesNi:
      return "AesNi";
    case AesPath::VaesAvx2:
      return "VaesAvx2";
    case AesPath::VaesAvx512:
      return "VaesAvx512";
  }
  return "?";
}

std::vector<AesPath> AvailableAesPaths(const CpuFeatures& features) {
  std::vector<AesPath> paths{AesPath::Table};
#if VORNIK_AES_HARDWARE
  if (features.aesNi) paths.push_back(AesPath::AesNi);
  // aesNi is required as well because the VAES paths encrypt with the AES-NI function.
  if (features.aesNi && features.vaes && features.avx2) paths.push_back(AesPath::VaesAvx2);
  if (features.aesNi && features.vaes && features.avx512f) paths.push_back(AesPath::VaesAvx512);
#else
  static_cast<void>(features);
#endif
  return paths;
}

std::vector<AesPath> AvailableAesPaths() { return AvailableAesPaths(ProcessorFeatures()); }

// Relies on the slowest-first order; the unconditional Table entry keeps back() off an empty list.
AesPath ChooseAesPath(const CpuFeatures& features) { return AvailableAesPaths(features).back(); }

AesPath ActiveAesPath() { return ActivePath(); }

bool SetAesPathForTesting(AesPath path) {
  const std::vector<AesPath> available = AvailableAesPaths();
  if (std::find(available.begin(), available.end(), path) == available.end()) return false;
  ActivePath() = path;
  return true;
}

AesCbcFunctions AesCbcFunctionsOf(AesPath path) {
  switch (path) {
#if VORNIK_AES_HARDWARE
    case AesPath::AesNi:
      return {AesNiCbcEncryptBlocks, AesNiCbcDecryptBlocks};
    case AesPath::VaesAvx2:
      return {AesNiCbcEncryptBlocks, VaesAvx2CbcDecryptBlocks};
    case AesPath::VaesAvx512:
      return {AesNiCbcEncryptBlocks, VaesAvx512CbcDecryptBlocks};
#endif
    // Serves Table and, without hardware support in the build, every other path too.
    default:
      return {TableCbcEncryptBlocks, TableCbcDecryptBlocks};
  }
}

AesCbcFunctions ActiveAesCbcFunctions() { return AesCbcFunctionsOf(ActivePath()); }
