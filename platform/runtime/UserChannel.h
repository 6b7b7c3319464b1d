#pragma once
// Meeting points between the processes of one user on this machine: a
// named mutex that one of them holds, and a named channel only that user
// can open, with one listening end that takes one message at a time and
// answers each with yes or no. Every step is bounded in time, so a process
// that hangs at the other end holds no one up for long.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// The user this process runs as (a string SID on Windows); empty when
// unknown. Part of the names, so that users never meet.
std::u16string CurrentUserId();
// The login session this process runs in, as a number's text.
std::u16string CurrentSessionId();

// A message larger than this many characters is not sent.
inline constexpr std::size_t kLargestChannelMessage = 34999;

// A mutex under a name, held by at most one process at a time; a holder's
// end lets it go.
class UserMutex {
 public:
  explicit UserMutex(const std::u16string& name);
  ~UserMutex();
  UserMutex(const UserMutex&) = delete;
  UserMutex& operator=(const UserMutex&) = delete;

  // False when it could not be made: no one can then meet through it.
  bool Exists() const { return handle_ != nullptr; }
  // Takes it without waiting; true when this process now holds it.
  bool TryTake();
  void Release();

 private:
  void* handle_ = nullptr;
  bool held_ = false;
};

// The listening end; a second listener under the same name does not listen.
class ChannelListener {
 public:
  // Both are called on the listener's own thread, for messages from
  // processes of this user. `accepts` judges a message; `taken` follows only
  // once the sender has been told yes, so a message the sender was not
  // told about stays the sender's.
  using Accepts = std::function<bool(const std::u16string& message)>;
  using Taken = std::function<void(const std::u16string& message)>;

  ChannelListener(const std::u16string& name, Accepts accepts, Taken taken);
  ~ChannelListener();
  ChannelListener(const ChannelListener&) = delete;
  ChannelListener& operator=(const ChannelListener&) = delete;

  bool Listening() const;
  // No message is judged once this returns; the name is free again.
  void Stop();

 private:
  class Serving;
  std::unique_ptr<Serving> serving_;
};

// Accepted: the listener said yes. NotReached: no listener yet, one busy
// with another sender, or one that went away without an answer. Refused:
// one that did not answer in time, said no, or is not this user's.
enum class ChannelDelivery { Accepted, NotReached, Refused };

ChannelDelivery SendOverChannel(const std::u16string& name, const std::u16string& message);
