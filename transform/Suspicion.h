#pragma once
// What can look wrong about a transformation before it is written, and how
// the caller decides whether to write it anyway.
#include <functional>
#include <string>

enum class Suspicion {
  None,
  LooksEncrypted,   // encrypting a payload that already looks scrambled
  LooksPlain,       // decrypting a payload that looks like a plain picture
  ResultScrambled,  // the decrypted payload looks scrambled: a wrong password
};

// What the user is told about a suspicion, without a question.
std::u16string SuspicionText(Suspicion suspicion);

// True to write the suspicious result anyway.
using SuspicionAnswer = std::function<bool(Suspicion)>;
