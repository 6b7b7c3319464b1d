#pragma once
// The transformation of the selected pictures on a worker thread, so the
// window stays responsive; the window reads its state on a timer.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "transform/PictureBatch.h"

class BatchRun : private BatchObserver {
 public:
  struct State {
    size_t index = 0;  // of the file in hand
    std::u16string current;
    int64_t bytesDone = 0;
    int64_t totalBytes = 0;
    bool finished = false;
    BatchSummary summary;
  };

  // Starts at once; the password is wiped when the work ends. `wake` is
  // called on the worker when a question waits and when the work ends.
  // Nothing is asked about the files in `unasked` (a folder's pictures): the
  // batch's unasked rule decides.
  BatchRun(std::vector<std::u16string> files, bool encrypt, std::u16string password,
           std::function<void()> wake = nullptr, std::set<std::u16string> unasked = {});
  // Cancels and waits: the file in hand is finished or left as it was.
  ~BatchRun() override;
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  void Cancel();
  bool CancelRequested() const { return cancel_; }
  State Snapshot() const;
  // A question the worker waits on: a suspicious result to write or not.
  std::optional<Suspicion> PendingQuestion() const;
  // Among many pictures a No skips the picture, and an answer for the rest
  // holds for the later pictures with the same doubt; one picture alone is
  // refused on a No, so that its window offers the password again.
  void Answer(bool write, bool forTheRest = false);
  size_t FileCount() const { return files_.size(); }

 private:
  void Work();
  void FileStarting(size_t index, const std::u16string& path, int64_t totalBytes) override;
  void Advanced(int64_t bytesDone) override;
  bool WriteSuspicious(Suspicion suspicion) override;
  DoubtDecision DecideDoubt(size_t index, const std::u16string& path, Suspicion suspicion) override;

  std::vector<std::u16string> files_;
  bool encrypt_;
  std::u16string password_;
  std::function<void()> wake_;
  std::set<std::u16string> unasked_;
  std::atomic<bool> cancel_{false};
  mutable std::mutex mutex_;
  State state_;
  std::condition_variable answered_;
  std::optional<Suspicion> question_;
  std::optional<bool> answer_;
  bool forTheRest_ = false;
  std::thread thread_;
};
