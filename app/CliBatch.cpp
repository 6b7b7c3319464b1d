#include "app/CliBatch.h"

#include <algorithm>

#include "platform/runtime/Console.h"
#include "platform/runtime/DecimalText.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/FileWildcards.h"
#include "text/UserTexts.h"
#include "transform/PictureBatch.h"
#include "transform/PictureTransform.h"
#include "transform/ProgressScale.h"
#include "transform/SubFolderPictures.h"

namespace {
// What to do about a file left unchanged on the payload check's doubt. A
// likely wrong password is no case for --force: writing would scramble the
// picture further, and the right password is what helps.
std::u16string WithAdvice(Suspicion suspicion, const std::u16string& reason) {
  if (suspicion == Suspicion::ResultScrambled) return Say<Text::CliRightPasswordForSuspicion>(reason);
  return Say<Text::CliForceForSuspicion>(reason);
}

// Nothing is asked: a folder's pictures follow the unasked rule, and --force
// alone writes a doubted picture named on its own.
BatchRules CliRules(const ExpandedSelection& listed, const CliBatchSettings& settings) {
  return {listed.fromFolders, settings.force, false};
}

// "FILE: REASON", the line of a file that fails or is refused.
std::u16string FileLine(const std::u16string& path, const std::u16string& reason) {
  return Say<Text::CliFileLine>(path, reason);
}

// A line per file and the progress on standard error.
class CliObserver : public BatchObserver {
 public:
  CliObserver(const std::vector<std::u16string>& files, const CliBatchSettings& settings)
      : files_(files), settings_(settings), progress_(!settings.quiet && StderrIsTerminal()) {}

  void FileStarting(size_t index, const std::u16string& path, int64_t totalBytes) override {
    index_ = index;
    path_ = path;
    totalBytes_ = totalBytes;
    ShowProgress(done_);
  }
  void Advanced(int64_t bytesDone) override {
    done_ = bytesDone;
    ShowProgress(bytesDone);
  }
  void FileFinished(size_t, const std::u16string& path, const PictureOutcome& outcome) override {
    switch (outcome.result) {
      case PictureResult::Written:
        if (!settings_.quiet) Report(ConsoleStream::Output, settings_.encrypt ? Say<Text::CliEncryptedLine>(path) : Say<Text::CliDecryptedLine>(path));
        break;
      case PictureResult::Declined:
        Report(ConsoleStream::Error, FileLine(path, WithAdvice(outcome.suspicion, outcome.reason)));
        break;
      case PictureResult::Failed:
        Report(ConsoleStream::Error, FileLine(path, outcome.reason));
        break;
      case PictureResult::Skipped:
        if (!settings_.quiet) Report(ConsoleStream::Output, Say<Text::CliSkippedLine>(path, outcome.reason));
        break;
      case PictureResult::Cancelled:
        break;  // said once the batch has stopped
    }
  }
  void Finish() {
    if (progress_) WriteProgress(u"");
  }

 private:
  void Report(ConsoleStream stream, const std::u16string& line) {
    if (progress_) WriteProgress(u"");
    WriteLine(stream, line);
  }
  void ShowProgress(int64_t bytesDone) {
    if (!progress_) return;
    const int64_t percent = ScaleProgress(bytesDone, totalBytes_, 100);
    WriteProgress(u"[" + DecimalText(index_ + 1) + u"/" + DecimalText(files_.size()) + u"] " + DecimalText(percent) +
                  u"% " + path_);
  }

  const std::vector<std::u16string>& files_;
  CliBatchSettings settings_;
  bool progress_;
  size_t index_ = 0;
  std::u16string path_;
  int64_t totalBytes_ = 0;
  int64_t done_ = 0;
};
}  // namespace

std::vector<std::u16string> ExpandFileArguments(const std::vector<std::u16string>& args) {
  std::vector<std::u16string> files;
  for (const std::u16string& arg : args) {
    const size_t slash = arg.find_last_of(u"\\/:");
    const std::u16string last = slash == std::u16string::npos ? arg : arg.substr(slash + 1);
    const std::vector<std::u16string> found =
        last.find_first_of(u"*?") == std::u16string::npos ? std::vector<std::u16string>{} : FilesMatching(arg);
    if (found.empty()) {
      files.push_back(arg);
    } else {
      files.insert(files.end(), found.begin(), found.end());
    }
  }
  return files;
}

CliPlan SayBeforePassword(ExpandedSelection listed, const CliBatchSettings& settings,
                          const std::set<std::u16string>& unusable, const std::u16string& unusableReason) {
  CliPlan plan;
  plan.named = listed.files.size();
  const BatchRules rules = CliRules(listed, settings);
  std::vector<std::u16string> toDo;
  for (const std::u16string& file : listed.files) {
    if (unusable.count(file) != 0) {
      WriteLine(ConsoleStream::Error, FileLine(file, unusableReason));
      ++plan.refused;
      continue;
    }
    // Forced and quiet, what the look finds changes nothing and is said
    // nowhere: it is not taken.
    const BeforeWorkCheck check = CheckBeforeWork(file, settings.encrypt, rules, !(settings.force && settings.quiet));
    const Suspicion suspicion = check.looks;
    if (check.verdict == BeforeWork::ReadOnly) {
      WriteLine(ConsoleStream::Error, FileLine(file, ReadOnlyMessage(file)));
      ++plan.refused;
      continue;
    }
    if (check.verdict == BeforeWork::LooksDone) {
      WriteLine(ConsoleStream::Error, FileLine(file, WithAdvice(suspicion, PictureOutcome::Declined(suspicion).reason)));
      ++plan.refused;
      continue;
    }
    if (check.verdict == BeforeWork::LooksDoneForced && !settings.quiet) {
      const std::u16string why = SuspicionText(suspicion);
      WriteLine(ConsoleStream::Error, FileLine(file, settings.encrypt ? Say<Text::CliForcedEncrypt>(why)
                                                                      : Say<Text::CliForcedDecrypt>(why)));
    }
    toDo.push_back(file);
  }
  listed.files = std::move(toDo);
  plan.listed = std::move(listed);
  return plan;
}

bool RunCliBatch(const CliPlan& plan, const CliBatchSettings& settings, const PictureKey* key) {
  const ExpandedSelection& listed = plan.listed;
  for (const std::u16string& folder : listed.withoutPictures) {
    if (settings.quiet) continue;
    // Pictures only in its sub-folders: the option that includes them.
    const size_t below = PicturesInSubFolders(folder);
    const std::u16string none = Say<Text::FolderWithoutPictures>();
    WriteLine(ConsoleStream::Output,
              FileLine(folder, below == 0 ? none : Say<Text::CliPicturesInSubFolders>(none, below)));
  }
  for (const UnreadableFolder& folder : listed.unreadable) {
    WriteLine(ConsoleStream::Error, FileLine(folder.path, folder.reason));
  }
  const std::vector<std::u16string>& usable = listed.files;
  const size_t refused = plan.refused + listed.unreadable.size();
  BatchSummary summary;
  if (key != nullptr) {
    CliObserver observer(usable, settings);
    summary = TransformPictures(usable, settings.encrypt, *key, observer, settings.cancel, CliRules(listed, settings));
    observer.Finish();
  }
  // Said even for one picture, where no summary follows, and under --quiet:
  // it is why the exit code tells of a failure.
  if (summary.cancelled && summary.notDone > 0 && summary.notDone <= usable.size()) {
    WriteLine(ConsoleStream::Error, Say<Text::CliCancelledLine>(usable[usable.size() - summary.notDone]));
  }
  for (size_t i = 0; i < refused; ++i) summary.failures.push_back({});
  if (!settings.quiet && plan.named > 1) WriteLine(ConsoleStream::Output, BatchSummaryText(summary, settings.encrypt));
  return summary.failures.empty() && !summary.cancelled;
}
