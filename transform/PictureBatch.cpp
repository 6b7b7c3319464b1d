#include "transform/PictureBatch.h"

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/runtime/DecimalText.h"
#include "platform/runtime/ShellNotice.h"
#include "text/UserTexts.h"
#include "transform/CommitBehind.h"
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

namespace {
// Tells the observer what became of each file, in the files' order, as the
// outcomes come in (a swapped picture's after the next has started), and
// counts them.
class OutcomeReport {
 public:
  OutcomeReport(const std::vector<std::u16string>& files, BatchObserver& observer, BatchSummary& summary)
      : files_(files), observer_(observer), summary_(summary) {}

  void Add(size_t index, PictureOutcome outcome) {
    arrived_.emplace(index, std::move(outcome));
    for (auto next = arrived_.find(reported_); next != arrived_.end(); next = arrived_.find(reported_)) {
      Tell(reported_, next->second);
      arrived_.erase(next);
      ++reported_;
    }
  }
  void AddFinished(CommitBehind& commits, bool all) {
    for (CommitBehind::Finished& finished : commits.Take(all)) Add(finished.index, std::move(finished.outcome));
  }

 private:
  void Tell(size_t index, const PictureOutcome& outcome) {
    const std::u16string& path = files_[index];
    observer_.FileFinished(index, path, outcome);
    BatchFileOutcome& listed = summary_.outcomes[index];
    switch (outcome.result) {
      case PictureResult::Written:
        NoticeFileChanged(path);
        ++summary_.done;
        listed.state = BatchFileState::Done;
        break;
      case PictureResult::Declined:
      case PictureResult::Failed:
        summary_.failures.push_back({path, outcome.reason, outcome.result == PictureResult::Declined});
        listed = {path, BatchFileState::Failed, outcome.reason};
        break;
      case PictureResult::Skipped:
        summary_.skipped.push_back({path, outcome.reason, true});
        listed = {path, BatchFileState::Skipped, outcome.reason};
        break;
      case PictureResult::Cancelled:
        summary_.cancelled = true;
        summary_.notDone = files_.size() - index;
        listed.state = BatchFileState::Cancelled;
        break;
    }
  }
  const std::vector<std::u16string>& files_;
  BatchObserver& observer_;
  BatchSummary& summary_;
  std::map<size_t, PictureOutcome> arrived_;
  size_t reported_ = 0;
};
}  // namespace

BatchSummary TransformPictures(const std::vector<std::u16string>& files, bool encrypt, const PictureKey& key,
                               BatchObserver& observer, const std::atomic<bool>* cancel, const BatchRules& rules) {
  std::vector<int64_t> sizes;
  int64_t totalBytes = 0;
  for (const std::u16string& file : files) {
    sizes.push_back(SizeOf(file));
    totalBytes += sizes.back();
  }
  BatchSummary summary;
  for (const std::u16string& file : files) summary.outcomes.push_back({file, BatchFileState::NotDone, {}});
  BatchDoubts doubts(rules, files.size());
  OutcomeReport report(files, observer, summary);
  // Declared after the report and the run: its thread finishes the
  // pictures handed over before either goes.
  TransformRun run;
  CommitBehind commits;
  int64_t finishedBytes = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::u16string& path = files[i];
    if (CancelRequested(cancel)) {
      report.AddFinished(commits, true);
      summary.cancelled = true;
      summary.notDone = files.size() - i;
      return summary;
    }
    observer.FileStarting(i, path, totalBytes);
    TransformOptions options;
    options.cancel = cancel;
    // The payload's pieces count towards the file's bytes; the header and
    // trailer come with the last one. The pictures swapped meanwhile are
    // told between pieces.
    options.progress = [&](int64_t done, int64_t total) {
      observer.Advanced(finishedBytes + (total > 0 ? ScaleProgress(done, total, sizes[i]) : sizes[i]));
      report.AddFinished(commits, false);
    };
    options.answer = [&](Suspicion suspicion) {
      return doubts.Decide(i, path, suspicion, [&](const DoubtQuestion& question) { return observer.Ask(question); },
                           cancel);
    };
    std::unique_ptr<ReadyReplacement> ready;
    const PictureOutcome outcome = PrepareListedPicture(path, encrypt, key, options, run, ready);
    // A cancelled file was not gone through: the progress stays where it
    // stopped instead of jumping to the file's end.
    if (outcome.result != PictureResult::Cancelled) {
      finishedBytes += sizes[i];
      observer.Advanced(finishedBytes);
    }
    if (ready) {
      commits.HandOver(i, std::move(ready));
      report.AddFinished(commits, false);
      continue;
    }
    // A cancelled file is the last one told: the swaps before it first.
    if (outcome.result == PictureResult::Cancelled) report.AddFinished(commits, true);
    report.Add(i, outcome);
    if (outcome.result == PictureResult::Cancelled) return summary;
  }
  report.AddFinished(commits, true);
  return summary;
}

std::u16string BatchSummaryText(const BatchSummary& summary, bool encrypt) {
  std::u16string text =
      encrypt ? Say<Text::SummaryEncrypted>(summary.done) : Say<Text::SummaryDecrypted>(summary.done);
  if (!summary.skipped.empty()) text = Say<Text::SummarySkipped>(text, summary.skipped.size());
  text = Say<Text::SummaryFailed>(text, summary.failures.size());
  // After a cancel the counts are the list's: the file in hand cancelled,
  // those after it not processed.
  if (summary.cancelled) {
    size_t cancelled = 0;
    size_t notDone = 0;
    for (const BatchFileOutcome& outcome : summary.outcomes) {
      if (outcome.state == BatchFileState::Cancelled) ++cancelled;
      if (outcome.state == BatchFileState::NotDone) ++notDone;
    }
    if (cancelled > 0) text = Say<Text::SummaryCancelled>(text, cancelled);
    if (notDone > 0) text = Say<Text::SummaryNotDone>(text, notDone);
  }
  return text;
}

std::u16string BatchFileOutcomeText(const BatchFileOutcome& outcome, bool encrypt) {
  switch (outcome.state) {
    case BatchFileState::Done: return std::u16string(Words(encrypt ? Text::OutcomeEncrypted : Text::OutcomeDecrypted));
    case BatchFileState::Skipped: return Say<Text::OutcomeSkipped>(outcome.reason);
    case BatchFileState::Failed: return Say<Text::OutcomeFailed>(outcome.reason);
    case BatchFileState::Cancelled: return Say<Text::OutcomeCancelled>();
    case BatchFileState::NotDone: break;
  }
  return Say<Text::OutcomeNotDone>();
}
