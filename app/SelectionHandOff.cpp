#include "app/SelectionHandOff.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "app/SelectionNames.h"
#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/FullPath.h"
#include "platform/runtime/UserChannel.h"

namespace {
// An instance that can neither lead nor hand over by then shows its own
// window, so no picture is ever dropped.
constexpr std::chrono::milliseconds kLongestHandOff{20000};
constexpr std::chrono::milliseconds kRetry{15};

// Two names of one file are one picture: the file's identity where it can
// be opened, its full path otherwise.
std::u16string PictureKey(const std::u16string& path) {
  const std::string identity = FileIdentityKey(path);
  return identity.empty() ? u"path:" + path : u"file:" + std::u16string(identity.begin(), identity.end());
}

// The gathering end: holds the mutex while it listens, and takes each
// picture once.
class ChannelFeed : public SelectionFeed {
 public:
  ChannelFeed(const SelectionNames& names, std::unique_ptr<UserMutex> mutex, const std::u16string& own)
      : mutex_(std::move(mutex)) {
    seen_.insert(PictureKey(own));
    listener_ = std::make_unique<ChannelListener>(
        names.channel, [](const std::u16string& path) { return Acceptable(path); },
        [this](const std::u16string& path) { Take(path); });
  }

  ~ChannelFeed() override { Close(); }

  // False when no instance can reach this one.
  bool Listening() const { return listener_->Listening(); }

  std::vector<std::u16string> TakeArrivals() override {
    std::lock_guard<std::mutex> lock(lock_);
    return std::exchange(arrivals_, {});
  }

  std::vector<std::u16string> Close() override {
    // The channel closes before the mutex is let go: an instance arriving
    // now finds neither and gathers a selection of its own.
    listener_->Stop();
    mutex_->Release();
    return TakeArrivals();
  }

 private:
  // A relative path would be resolved against this instance's folder, not
  // the sender's: only a full one is taken (every sender of ours makes it
  // full); the sender shows any other itself.
  static bool Acceptable(const std::u16string& path) { return FullPath(path) == path; }

  void Take(const std::u16string& path) {
    const std::u16string key = PictureKey(path);
    std::lock_guard<std::mutex> lock(lock_);
    if (seen_.insert(key).second) arrivals_.push_back(path);
  }

  std::unique_ptr<UserMutex> mutex_;
  std::unique_ptr<ChannelListener> listener_;
  std::mutex lock_;
  std::vector<std::u16string> arrivals_;
  std::set<std::u16string> seen_;
};

// A feed that never brings anything: for a window that cannot gather.
class NoFeed : public SelectionFeed {
 public:
  std::vector<std::u16string> TakeArrivals() override { return {}; }
  std::vector<std::u16string> Close() override { return {}; }
};
}  // namespace

bool JoinSelection(const std::u16string& file, bool encrypt, std::unique_ptr<SelectionFeed>& feed) {
  feed = std::make_unique<NoFeed>();
  // A path that does not fit a message is shown on its own.
  if (file.empty() || file.size() > kLargestChannelMessage) return true;
  const SelectionNames names = SelectionNamesFor(encrypt);
  if (names.user.empty()) return true;
  auto mutex = std::make_unique<UserMutex>(names.mutex);
  if (!mutex->Exists()) return true;
  const auto deadline = std::chrono::steady_clock::now() + kLongestHandOff;
  for (;;) {
    if (mutex->TryTake()) {
      auto gathering = std::make_unique<ChannelFeed>(names, std::move(mutex), file);
      // Without a channel no one could hand over to this instance: it lets
      // go of the mutex at once, so the next ones do not wait for it.
      if (!gathering->Listening()) return true;
      // The window shows at once; the instances started with this one join
      // it while it waits for the password.
      feed = std::move(gathering);
      return true;
    }
    const ChannelDelivery delivery = SendOverChannel(names.channel, file);
    if (delivery == ChannelDelivery::Accepted) return false;
    if (delivery == ChannelDelivery::Refused || std::chrono::steady_clock::now() >= deadline) return true;
    std::this_thread::sleep_for(kRetry);
  }
}
