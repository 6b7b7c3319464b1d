#include "ui/BatchRun.h"

#include <utility>

#include "crypto/SecureZero.h"

BatchRun::BatchRun(std::vector<std::u16string> files, bool encrypt, std::u16string password,
                   std::function<void()> wake)
    : files_(std::move(files)), encrypt_(encrypt), password_(std::move(password)), wake_(std::move(wake)) {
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

void BatchRun::Answer(bool write) {
  std::lock_guard<std::mutex> lock(mutex_);
  answer_ = write;
  answered_.notify_all();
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
