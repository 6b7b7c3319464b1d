#pragma once
// Many pictures with one password: each file gets the checks a single file
// gets, a failed file does not stop the others, and a cancel request stops
// the work between pieces, leaving the file in hand as it was. A doubt of the
// payload check is decided by the batch's rules (transform/BatchRules.h).
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "transform/BatchRules.h"
#include "transform/PictureKey.h"
#include "transform/PictureOutcome.h"
#include "transform/Suspicion.h"

struct BatchFailure {
  std::u16string path;
  std::u16string reason;
  bool suspicious = false;  // left unchanged on the payload check's doubt
};

// What became of one file of the batch, for the list a summary shows.
enum class BatchFileState { Done, Skipped, Failed, Cancelled, NotDone };
struct BatchFileOutcome {
  std::u16string path;
  BatchFileState state = BatchFileState::NotDone;
  std::u16string reason;  // Skipped, Failed
};

// Counted from the files' outcomes.
struct BatchSummary {
  size_t done = 0;
  std::vector<BatchFailure> failures;
  size_t notDone = 0;  // left alone after a cancel, the cancelled one included
  bool cancelled = false;
  std::vector<BatchFailure> skipped;
  // Every file in the batch's order, those after a cancel included.
  std::vector<BatchFileOutcome> outcomes;
};

// What a front end hears while the batch runs (on the thread that runs it).
class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  // Before the file's checks; totalBytes is the sum of the files' sizes.
  virtual void FileStarting(size_t /*index*/, const std::u16string& /*path*/, int64_t /*totalBytes*/) {}
  // Bytes done over the whole batch.
  virtual void Advanced(int64_t /*bytesDone*/) {}
  // What became of the file; a Cancelled one is the last the batch reports.
  virtual void FileFinished(size_t /*index*/, const std::u16string& /*path*/, const PictureOutcome& /*outcome*/) {}
  // A doubt the batch's rules (transform/BatchRules.h) leave to the front
  // end; by default the file is refused (Declined).
  virtual DoubtAnswer Ask(const DoubtQuestion& /*question*/) { return {DoubtAction::Refuse, false}; }
};

// key: derived once for the whole batch. cancel: checked before each file
// and between pieces, or null.
BatchSummary TransformPictures(const std::vector<std::u16string>& files, bool encrypt, const PictureKey& key,
                               BatchObserver& observer, const std::atomic<bool>* cancel = nullptr,
                               const BatchRules& rules = {});

// "N files encrypted, M failed" (Text::SummaryEncrypted and its kin), with
// the files skipped and, after a cancel, as many cancelled and not done as
// the list shows.
std::u16string BatchSummaryText(const BatchSummary& summary, bool encrypt);

// One file's line of a summary's list: encrypted, decrypted, skipped (why),
// failed (why), cancelled or not done (Text::OutcomeEncrypted and its kin).
std::u16string BatchFileOutcomeText(const BatchFileOutcome& outcome, bool encrypt);
