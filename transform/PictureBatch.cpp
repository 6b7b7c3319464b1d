#include "transform/PictureBatch.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "platform/runtime/DecimalText.h"
#include "transform/PictureTransform.h"
#include "transform/ProgressScale.h"

namespace {
int64_t SizeOf(const std::u16string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(std::filesystem::path(path), error);
  return error ? 0 : static_cast<int64_t>(size);
}

bool CancelRequested(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(); }
}  // namespace

BatchSummary TransformPictures(const std::vector<std::u16string>& files, bool encrypt,
                               const std::u16string& password, BatchObserver& observer,
                               const std::atomic<bool>* cancel) {
  std::vector<int64_t> sizes;
  int64_t totalBytes = 0;
  for (const std::u16string& file : files) {
    sizes.push_back(SizeOf(file));
    totalBytes += sizes.back();
  }
  BatchSummary summary;
  for (const std::u16string& file : files) summary.outcomes.push_back({file, BatchFileState::NotDone, {}});
  std::map<Suspicion, DoubtAnswer> decidedForTheRest;
  int64_t finishedBytes = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::u16string& path = files[i];
    if (CancelRequested(cancel)) {
      summary.cancelled = true;
      summary.notDone = files.size() - i;
      break;
    }
    observer.FileStarting(i, path, totalBytes);
    TransformOptions options;
    options.cancel = cancel;
    // The payload's pieces count towards the file's bytes; the header and
    // trailer come with the last one.
    options.progress = [&](int64_t done, int64_t total) {
      observer.Advanced(finishedBytes + (total > 0 ? ScaleProgress(done, total, sizes[i]) : sizes[i]));
    };
    bool skip = false;
    options.answer = [&](Suspicion suspicion) {
      auto decided = decidedForTheRest.find(suspicion);
      DoubtAnswer answer;
      if (decided != decidedForTheRest.end()) {
        answer = decided->second;
      } else {
        const DoubtDecision decision = observer.DecideDoubt(i, path, suspicion);
        answer = decision.answer;
        if (decision.forTheRest) decidedForTheRest[suspicion] = answer;
      }
      skip = answer == DoubtAnswer::Skip;
      return answer == DoubtAnswer::Write;
    };
    PictureOutcome outcome = TransformListedPicture(path, encrypt, password, options);
    if (outcome.result == PictureResult::Declined && skip) outcome = PictureOutcome::Skipped(outcome.suspicion);
    finishedBytes += sizes[i];
    observer.Advanced(finishedBytes);
    observer.FileFinished(i, path, outcome);
    BatchFileOutcome& listed = summary.outcomes[i];
    switch (outcome.result) {
      case PictureResult::Written:
        ++summary.done;
        listed.state = BatchFileState::Done;
        break;
      case PictureResult::Declined:
      case PictureResult::Failed:
        summary.failures.push_back({path, outcome.reason, outcome.result == PictureResult::Declined});
        listed = {path, BatchFileState::Failed, outcome.reason};
        break;
      case PictureResult::Skipped:
        summary.skipped.push_back({path, outcome.reason, true});
        listed = {path, BatchFileState::Skipped, outcome.reason};
        break;
      case PictureResult::Cancelled:
        summary.cancelled = true;
        summary.notDone = files.size() - i;
        listed.state = BatchFileState::Cancelled;
        return summary;
    }
  }
  return summary;
}

DoubtDecision DecideDoubtUnasked(Suspicion suspicion, bool force) {
  if (force) return {DoubtAnswer::Write, false};
  const bool alreadyThere = suspicion == Suspicion::LooksEncrypted || suspicion == Suspicion::LooksPlain;
  return {alreadyThere ? DoubtAnswer::Skip : DoubtAnswer::Refuse, false};
}

std::u16string BatchSummaryText(const BatchSummary& summary, bool encrypt) {
  std::u16string text = DecimalText(summary.done) + (encrypt ? u" 个文件已加密，" : u" 个文件已解密，");
  if (!summary.skipped.empty()) text += DecimalText(summary.skipped.size()) + u" 个已跳过，";
  text += DecimalText(summary.failures.size()) + u" 个失败";
  if (summary.cancelled) text += u"，" + DecimalText(summary.notDone) + u" 个已取消";
  return text;
}

std::u16string BatchFileOutcomeText(const BatchFileOutcome& outcome, bool encrypt) {
  switch (outcome.state) {
    case BatchFileState::Done: return encrypt ? u"已加密" : u"已解密";
    case BatchFileState::Skipped: return u"已跳过（" + outcome.reason + u"）";
    case BatchFileState::Failed: return u"失败（" + outcome.reason + u"）";
    case BatchFileState::Cancelled: return u"已取消";
    case BatchFileState::NotDone: break;
  }
  return u"未处理";
}
