#include "transform/BatchRun.h"

#include <utility>

BatchRun::BatchRun(std::vector<std::u16string> files, bool encrypt, std::u16string& password,
                   std::function<void()> wake, std::set<std::u16string> unasked)
    : files_(std::move(files)),
      encrypt_(encrypt),
      key_(PictureKey::TakeFrom(password)),
      wake_(std::move(wake)),
      rules_{std::move(unasked), false, true} {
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

std::optional<DoubtQuestion> BatchRun::PendingQuestion() const {
  // Answered or cancelled, it waits no more, though the worker has not yet
  // woken to take it back.
  std::lock_guard<std::mutex> lock(mutex_);
  return answer_ || cancel_ ? std::nullopt : question_;
}

void BatchRun::Answer(DoubtAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answer_ = answer;
  answered_.notify_all();
}

DoubtAnswer BatchRun::Ask(const DoubtQuestion& question) {
  // The front end asks on its own thread; a cancel ends the wait (the rules
  // take it as No).
  std::unique_lock<std::mutex> lock(mutex_);
  question_ = question;
  answer_.reset();
  if (wake_) wake_();
  answered_.wait(lock, [&] { return answer_.has_value() || cancel_; });
  const DoubtAnswer answer = answer_.value_or(DoubtAnswer{question.onNo, false});
  question_.reset();
  answer_.reset();
  return answer;
}

BatchRun::State BatchRun::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

void BatchRun::Work() {
  BatchSummary summary = TransformPictures(files_, encrypt_, *key_, *this, &cancel_, rules_);
  key_.reset();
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
