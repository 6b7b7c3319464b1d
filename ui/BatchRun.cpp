#include "ui/BatchRun.h"

#include <utility>

#include "crypto/SecureZero.h"

BatchRun::BatchRun(std::vector<std::u16string> files, bool encrypt, std::u16string password,
                   std::function<void()> wake, std::set<std::u16string> unasked)
    : files_(std::move(files)),
      encrypt_(encrypt),
      password_(std::move(password)),
      wake_(std::move(wake)),
      unasked_(std::move(unasked)) {
  thread_ = std::thread([this] { Work(); });
}

BatchRun::~BatchRun() {
  Cancel();
  if (thread_.joinable()) thread_.join();
}

void BatchRun::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancel_ = true;
  answered_.notify_all();
}

std::optional<Suspicion> BatchRun::PendingQuestion() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return answer_ ? std::nullopt : question_;
}

void BatchRun::Answer(bool write, bool forTheRest) {
  std::lock_guard<std::mutex> lock(mutex_);
  answer_ = write;
  forTheRest_ = forTheRest;
  answered_.notify_all();
}

DoubtDecision BatchRun::DecideDoubt(size_t /*index*/, const std::u16string& path, Suspicion suspicion) {
  if (unasked_.count(path) != 0) return DecideDoubtUnasked(suspicion, false);
  const bool write = WriteSuspicious(suspicion);
  bool forTheRest = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    forTheRest = forTheRest_ && !cancel_;
    forTheRest_ = false;
  }
  if (write) return {DoubtAnswer::Write, forTheRest};
  return {files_.size() > 1 ? DoubtAnswer::Skip : DoubtAnswer::Refuse, forTheRest};
}

bool BatchRun::WriteSuspicious(Suspicion suspicion) {
  // The window asks on its own thread; a cancel counts as no.
  std::unique_lock<std::mutex> lock(mutex_);
  question_ = suspicion;
  answer_.reset();
  if (wake_) wake_();
  answered_.wait(lock, [&] { return answer_.has_value() || cancel_; });
  const bool write = answer_.value_or(false) && !cancel_;
  question_.reset();
  answer_.reset();
  return write;
}

BatchRun::State BatchRun::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

void BatchRun::Work() {
  BatchSummary summary = TransformPictures(files_, encrypt_, password_, *this, &cancel_);
  SecureWipe(password_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_.summary = std::move(summary);
    state_.finished = true;
  }
  if (wake_) wake_();
}

void BatchRun::FileStarting(size_t index, const std::u16string& path, int64_t totalBytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.index = index;
  state_.current = path;
  state_.totalBytes = totalBytes;
}

void BatchRun::Advanced(int64_t bytesDone) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.bytesDone = bytesDone;
}
