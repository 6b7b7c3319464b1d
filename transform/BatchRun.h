#pragma once
// A batch on a worker thread, for a front end that must stay responsive (the
// password window): it reads the state when it likes, and answers the
// questions the worker waits on from its own thread.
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

  // Derives the key on the calling thread and wipes the password there and
  // then; the worker starts at once with the key. `wake` is called on the
  // worker when a question waits and when the work ends. Nothing is asked
  // about the files in `unasked` (a folder's pictures).
  BatchRun(std::vector<std::u16string> files, bool encrypt, std::u16string& password,
           std::function<void()> wake = nullptr, std::set<std::u16string> unasked = {});
  // Cancels and waits: the file in hand is finished or left as it was.
  ~BatchRun() override;
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  void Cancel();
  bool CancelRequested() const { return cancel_; }
  State Snapshot() const;
  // The question the worker waits on, if any.
  std::optional<DoubtQuestion> PendingQuestion() const;
  // The answer to the pending question: Write, or its onNo, and whether it
  // holds for the rest.
  void Answer(DoubtAnswer answer);
  size_t FileCount() const { return files_.size(); }

 private:
  void Work();
  void FileStarting(size_t index, const std::u16string& path, int64_t totalBytes) override;
  void Advanced(int64_t bytesDone) override;
  DoubtAnswer Ask(const DoubtQuestion& question) override;

  std::vector<std::u16string> files_;
  bool encrypt_;
  std::optional<PictureKey> key_;  // wiped when the work ends
  std::function<void()> wake_;
  BatchRules rules_;
  std::atomic<bool> cancel_{false};
  mutable std::mutex mutex_;
  State state_;
  std::condition_variable answered_;
  std::optional<DoubtQuestion> question_;
  std::optional<DoubtAnswer> answer_;
  std::thread thread_;
};
