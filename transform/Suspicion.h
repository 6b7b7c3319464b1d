#pragma once
// What can look wrong about a transformation before it is written, and the
// one answer every caller gives about it.
#include <string>

enum class Suspicion {
  None,
  LooksEncrypted,   // encrypting a payload that already looks scrambled
  LooksPlain,       // decrypting a payload that looks like a plain picture
  ResultScrambled,  // the decrypted payload looks scrambled: a wrong password
};

// What the user is told about a suspicion, without a question.
std::u16string SuspicionText(Suspicion suspicion);

// What to do with a result the payload check doubts.
enum class DoubtAction {
  Write,   // write it all the same
  Skip,    // leave it alone, not a failure
  Refuse,  // leave it alone as a failure (Declined)
};
struct DoubtAnswer {
  DoubtAction action = DoubtAction::Refuse;
  // The same action for the batch's later files with the same doubt, unasked.
  bool forTheRest = false;
};
