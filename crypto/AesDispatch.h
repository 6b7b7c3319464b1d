#pragma once
// The choice among the AES implementations at run time, by what the
// processor offers. All of them give the same bytes; they differ in speed.
#include <vector>

#include "crypto/AesHardware.h"
#include "crypto/CpuFeatures.h"

enum class AesPath { Table, AesNi, VaesAvx2, VaesAvx512 };

const char* AesPathName(AesPath path);

// The paths that this build can run on a processor with these features,
// slowest first; Table is always among them.
std::vector<AesPath> AvailableAesPaths(const CpuFeatures& features);
std::vector<AesPath> AvailableAesPaths();  // on this processor

// The fastest available path.
AesPath ChooseAesPath(const CpuFeatures& features);

// The path AesCbcEncrypt and AesCbcDecrypt take: ChooseAesPath on this
// processor unless a test has forced another.
AesPath ActiveAesPath();

// Forces a path for the whole process (for tests and benchmarks). Returns
// false, and changes nothing, when this processor cannot run it.
bool SetAesPathForTesting(AesPath path);

struct AesCbcFunctions {
  AesCbcBlocksFunction encryptBlocks;
  AesCbcBlocksFunction decryptBlocks;
};

// The functions of a path, and those of the active path.
AesCbcFunctions AesCbcFunctionsOf(AesPath path);
AesCbcFunctions ActiveAesCbcFunctions();
