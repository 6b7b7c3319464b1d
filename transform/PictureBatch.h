#pragma once
// Many pictures with one password: each file gets the checks a single file
// gets, a failed file does not stop the others, and a cancel request stops
// the work between pieces, leaving the file in hand as it was.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "transform/PictureOutcome.h"
#include "transform/Suspicion.h"

struct BatchFailure {
  std::u16string path;
  std::u16string reason;
  bool suspicious = false;  // left unchanged on the payload check's doubt
};

// Counted from the files' outcomes.
struct BatchSummary {
  size_t done = 0;
  std::vector<BatchFailure> failures;
  size_t notDone = 0;  // left alone after a cancel
  bool cancelled = false;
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
  // Whether to write a result the payload check finds suspicious; a file
  // not written is Declined, a failure with the suspicion as its reason.
  virtual bool WriteSuspicious(Suspicion /*suspicion*/) { return false; }
};

// cancel: checked before each file and between pieces, or null.
BatchSummary TransformPictures(const std::vector<std::u16string>& files, bool encrypt,
                               const std::u16string& password, BatchObserver& observer,
                               const std::atomic<bool>* cancel = nullptr);

// "N 个文件已加密，M 个失败", with the files left alone after a cancel.
std::u16string BatchSummaryText(const BatchSummary& summary, bool encrypt);
