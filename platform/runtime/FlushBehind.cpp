#include "platform/runtime/FlushBehind.h"

#include <utility>

FlushBehind::FlushBehind(Flush flush, int64_t step) : flush_(std::move(flush)), step_(step) {}

FlushBehind::~FlushBehind() { Stop(); }

void FlushBehind::Written(size_t bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    waiting_ += static_cast<int64_t>(bytes);
    if (waiting_ < step_) return;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

int FlushBehind::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  return error_;
}

void FlushBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || waiting_ >= step_; });
    if (stopping_) return;
    waiting_ = 0;
    lock.unlock();
    const int error = flush_();
    lock.lock();
    if (error != 0 && error_ == 0) error_ = error;
  }
}
