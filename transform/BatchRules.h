#pragma once
// The rules of a batch, whichever front end runs it (the password window,
// vornik-cli): which doubts of the payload check are asked about and which
// are decided unasked, what an answer "for the rest"
// holds for, and what a No means. The front ends only show the question and
// pass the answer back. A batch's files come each once, by file identity
// (transform/DistinctPictures.h).
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "transform/Suspicion.h"

// What the batch leaves to the front end, and how a doubt is decided unasked.
struct BatchRules {
  // Pictures found in a folder: nothing is asked about them
  // (DecideDoubtUnasked).
  std::set<std::u16string> unasked;
  // Write every doubted result (vornik-cli --force).
  bool force = false;
  // The front end asks the user (the window); otherwise force decides for
  // the pictures named on their own (vornik-cli).
  bool asks = true;
};

// A doubt put to the front end.
struct DoubtQuestion {
  size_t index = 0;  // in the batch
  std::u16string path;
  Suspicion suspicion = Suspicion::None;
  // More files follow: the answer may be given for the rest.
  bool offerForTheRest = false;
  // What a No stands for: Skip among many pictures; Refuse for a picture
  // alone, whose window then offers the password again.
  DoubtAction onNo = DoubtAction::Refuse;
};

// The rule where nothing is asked (a folder's pictures): a picture that
// already is what was asked for (encrypted when encrypting, plain when
// decrypting) is skipped; a decryption that looks wrong is refused; with
// force everything is written. Never for the rest.
DoubtAnswer DecideDoubtUnasked(Suspicion suspicion, bool force);

// One batch's doubts, decided in its files' order: an answer given for the
// rest first (for the same doubt only), then the unasked rule for a folder's
// pictures, then force where the front end does not ask, and only then the
// question. A cancel while asked counts as No and holds for no other file.
class BatchDoubts {
 public:
  BatchDoubts(const BatchRules& rules, size_t fileCount);
  DoubtAnswer Decide(size_t index, const std::u16string& path, Suspicion suspicion,
                     const std::function<DoubtAnswer(const DoubtQuestion&)>& ask,
                     const std::atomic<bool>* cancel);

 private:
  const BatchRules& rules_;
  size_t fileCount_;
  std::map<Suspicion, DoubtAction> forTheRest_;
};

// What a file of the batch comes to before the password is asked for.
enum class BeforeWork {
  Go,
  ReadOnly,        // refused: nothing will write it, whatever the password
  LooksDone,       // named on its own and already looks like the action's result: refused
  LooksDoneForced, // the same under force: done all the same
};
struct BeforeWorkCheck {
  BeforeWork verdict = BeforeWork::Go;
  Suspicion looks = Suspicion::None;  // LooksDone, LooksDoneForced: what it looks like
};
// A folder's pictures are left to their turn (then skipped unasked);
// look: false where what a picture looks like would change nothing.
BeforeWorkCheck CheckBeforeWork(const std::u16string& file, bool encrypt, const BatchRules& rules, bool look = true);
