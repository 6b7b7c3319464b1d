#pragma once
// How many of a folder's pictures already are what the action makes of them
// (and so will be skipped unasked), counted before the password on a thread
// of its own: each picture is read, and a large folder or a slow disk must
// not hold the window.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

class FolderSkipCount {
 public:
  // `ready` is called on the counting thread, under its lock (so never after
  // Stop), whenever every picture asked about so far has been looked at.
  FolderSkipCount(bool encrypt, std::function<void()> ready);
  // Stops: a read in progress is not waited for (a stalled disk must not
  // hold the window's end); the thread ends after it, looking at no more.
  ~FolderSkipCount();
  FolderSkipCount(const FolderSkipCount&) = delete;
  FolderSkipCount& operator=(const FolderSkipCount&) = delete;

  // The pictures not looked at yet are looked at, in the background.
  void Look(const std::set<std::u16string>& pictures);
  // How many of these pictures will be skipped, once each has been looked at.
  std::optional<size_t> Skips(const std::set<std::u16string>& pictures) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};
