#include "ui/FolderSkipCount.h"

#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "transform/PictureLook.h"

struct FolderSkipCount::State {
  std::mutex mutex;
  bool encrypt = false;
  std::function<void()> ready;
  bool stopped = false;
  bool running = false;
  std::deque<std::u16string> waiting;
  std::set<std::u16string> asked;
  std::map<std::u16string, bool> skipped;  // looked at: whether it will be skipped
};

namespace {
void LookWhileAsked(std::shared_ptr<FolderSkipCount::State> state) {
  std::unique_lock<std::mutex> lock(state->mutex);
  while (!state->stopped && !state->waiting.empty()) {
    const std::u16string path = std::move(state->waiting.front());
    state->waiting.pop_front();
    lock.unlock();
    // What the work would skip without asking (transform/PictureBatch.h):
    // encrypting what looks encrypted, decrypting what looks plain.
    const bool skip = LookBeforePassword(path, state->encrypt) != Suspicion::None;
    lock.lock();
    state->skipped[path] = skip;
    if (state->waiting.empty() && !state->stopped) state->ready();
  }
  state->running = false;
}
}  // namespace

FolderSkipCount::FolderSkipCount(bool encrypt, std::function<void()> ready) : state_(std::make_shared<State>()) {
  state_->encrypt = encrypt;
  state_->ready = std::move(ready);
}

FolderSkipCount::~FolderSkipCount() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->stopped = true;
  state_->waiting.clear();
}

void FolderSkipCount::Look(const std::set<std::u16string>& pictures) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (const std::u16string& path : pictures) {
    if (state_->asked.insert(path).second) state_->waiting.push_back(path);
  }
  if (state_->running || state_->waiting.empty()) return;
  // Detached: the state it uses is its own share, and a read held by a
  // stalled disk must not hold the window's end.
  try {
    std::thread(LookWhileAsked, state_).detach();
    state_->running = true;
  } catch (const std::system_error&) {
    // No thread: the count is not shown; the work skips them all the same.
  }
}

std::optional<size_t> FolderSkipCount::Skips(const std::set<std::u16string>& pictures) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  size_t skips = 0;
  for (const std::u16string& path : pictures) {
    const auto looked = state_->skipped.find(path);
    if (looked == state_->skipped.end()) return std::nullopt;
    if (looked->second) ++skips;
  }
  return skips;
}
