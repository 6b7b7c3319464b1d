#include "transform/BatchRules.h"

#include "platform/runtime/FileSystem.h"
#include "transform/PictureLook.h"
#include "transform/PictureTransform.h"

DoubtAnswer DecideDoubtUnasked(Suspicion suspicion, bool force) {
  if (force) return {DoubtAction::Write, false};
  const bool alreadyThere = suspicion == Suspicion::LooksEncrypted || suspicion == Suspicion::LooksPlain;
  return {alreadyThere ? DoubtAction::Skip : DoubtAction::Refuse, false};
}

BatchDoubts::BatchDoubts(const BatchRules& rules, size_t fileCount) : rules_(rules), fileCount_(fileCount) {}

DoubtAnswer BatchDoubts::Decide(size_t index, const std::u16string& path, Suspicion suspicion,
                                const std::function<DoubtAnswer(const DoubtQuestion&)>& ask,
                                const std::atomic<bool>* cancel) {
  if (const auto decided = forTheRest_.find(suspicion); decided != forTheRest_.end()) return {decided->second, false};
  if (rules_.unasked.count(path) != 0) return DecideDoubtUnasked(suspicion, rules_.force);
  if (!rules_.asks) return {rules_.force ? DoubtAction::Write : DoubtAction::Refuse, false};
  const DoubtAction onNo = fileCount_ > 1 ? DoubtAction::Skip : DoubtAction::Refuse;
  DoubtAnswer answer = ask ? ask({index, path, suspicion, index + 1 < fileCount_, onNo}) : DoubtAnswer{onNo, false};
  if (cancel != nullptr && cancel->load()) answer = {onNo, false};
  if (answer.forTheRest) forTheRest_[suspicion] = answer.action;
  return answer;
}

BeforeWorkCheck CheckBeforeWork(const std::u16string& file, bool encrypt, const BatchRules& rules, bool look) {
  // Only a picture that passes the file checks is read-only in a way that
  // matters; the others fail with their own reason in their turn.
  if (CheckListedPictureFile(file).empty() && FileIsReadOnly(file)) return {BeforeWork::ReadOnly, Suspicion::None};
  if (!look || rules.unasked.count(file) != 0) return {};
  const Suspicion looks = LookBeforePassword(file, encrypt);
  if (looks == Suspicion::None) return {};
  return {rules.force ? BeforeWork::LooksDoneForced : BeforeWork::LooksDone, looks};
}
