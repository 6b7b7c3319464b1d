#include "app/SelectionHandOff.h"

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "app/SelectionNames.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FullPath.h"

namespace {
// An instance that can neither lead nor hand over by then shows its own
// window, so no picture is ever dropped.
constexpr ULONGLONG kLongestHandOffMs = 20000;
constexpr DWORD kRetryMs = 15;
// Every step of an exchange is bounded: the gathering end waits this long
// for a sender, and a sender longer for the answer, so an answer sent in
// time arrives before the sender gives up. A gathering instance that does
// not answer by then is taken for hung, and the sender shows its own window
// at once rather than wait out kLongestHandOffMs.
constexpr DWORD kExchangeMs = 2000;
constexpr DWORD kAnswerMs = 5000;
// Longer than any Windows path, in bytes of UTF-16.
constexpr DWORD kLargestMessage = 70000;
constexpr char kAccepted = '1';

// Two names of one file are one picture: the file's identity where it can
// be opened, its full path otherwise.
std::u16string PictureKey(const std::u16string& path) {
  const std::string identity = FileIdentityKey(path);
  return identity.empty() ? u"path:" + path : u"file:" + std::u16string(identity.begin(), identity.end());
}

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Waits for an overlapped operation; cancels it when the time runs out.
bool Finish(HANDLE pipe, OVERLAPPED& overlapped, BOOL started, DWORD ms, DWORD& transferred) {
  if (!started && GetLastError() != ERROR_IO_PENDING) return false;
  if (WaitForSingleObject(overlapped.hEvent, ms) != WAIT_OBJECT_0) CancelIo(pipe);
  return GetOverlappedResult(pipe, &overlapped, &transferred, TRUE) != FALSE;
}

// The gathering end: a pipe only this user can open, one client at a time,
// served on a thread of its own until the window stops taking pictures.
class PipeFeed : public SelectionFeed {
 public:
  PipeFeed(const SelectionNames& names, Handle mutex, const std::u16string& own)
      : user_(names.user), mutex_(std::move(mutex)), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    seen_.insert(PictureKey(own));
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring sddl = L"D:P(A;;GA;;;" + user_ + L")";
    if (!event_ || !stop_ ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
      return;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    // The first instance only: a pipe someone else made first is not ours.
    HANDLE pipe = CreateNamedPipeW(names.pipe.c_str(),
                                   PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                   PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                   1, 16, kLargestMessage, 0, &attributes);
    LocalFree(descriptor);
    if (pipe == INVALID_HANDLE_VALUE) return;
    pipe_.reset(pipe);
    thread_ = std::thread([this] { Serve(); });
  }

  ~PipeFeed() override { Close(); }

  // False when the pipe could not be made, so no instance can reach this one.
  bool Listening() const { return pipe_ != nullptr; }

  std::vector<std::u16string> TakeArrivals() override {
    std::lock_guard<std::mutex> lock(lock_);
    return std::exchange(arrivals_, {});
  }

  std::vector<std::u16string> Close() override {
    if (stop_) SetEvent(stop_.get());
    if (thread_.joinable()) thread_.join();
    // The pipe closes before the mutex is let go: an instance arriving now
    // finds neither and gathers a selection of its own.
    pipe_.reset();
    if (mutex_) {
      ReleaseMutex(mutex_.get());
      mutex_.reset();
    }
    return TakeArrivals();
  }

 private:
  OVERLAPPED Fresh() {
    ResetEvent(event_.get());
    OVERLAPPED overlapped{};
    overlapped.hEvent = event_.get();
    return overlapped;
  }

  void Serve() {
    int failures = 0;
    while (failures < 3) {
      OVERLAPPED overlapped = Fresh();
      const BOOL started = ConnectNamedPipe(pipe_.get(), &overlapped);
      const DWORD error = started ? ERROR_SUCCESS : GetLastError();
      bool connected = started || error == ERROR_PIPE_CONNECTED;
      bool stopping = false;
      if (!connected && error == ERROR_IO_PENDING) {
        const HANDLE waits[] = {event_.get(), stop_.get()};
        stopping = WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0;
        if (stopping) CancelIo(pipe_.get());
        DWORD unused = 0;
        // A client may have connected just as the stop came.
        connected = GetOverlappedResult(pipe_.get(), &overlapped, &unused, TRUE) != FALSE;
      }
      if (connected) {
        failures = 0;
        TakeOne();
      } else if (!stopping) {
        ++failures;
      }
      DisconnectNamedPipe(pipe_.get());
      if (stopping || WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0) return;
    }
  }

  void TakeOne() {
    std::vector<char> message(kLargestMessage);
    OVERLAPPED overlapped = Fresh();
    DWORD got = 0;
    const BOOL started = ReadFile(pipe_.get(), message.data(), kLargestMessage, nullptr, &overlapped);
    if (!Finish(pipe_.get(), overlapped, started, kExchangeMs, got) || got == 0 || got % 2 != 0) return;
    // Only a process of this same user may add to the selection.
    ULONG client = 0;
    if (!GetNamedPipeClientProcessId(pipe_.get(), &client) || UserOfProcessId(client) != user_) return;
    const std::u16string path(reinterpret_cast<const char16_t*>(message.data()), got / 2);
    // A relative path would be resolved against this instance's folder, not
    // the sender's: only a full one is taken (every sender of ours makes it
    // full); the sender then shows its picture itself.
    if (FullPath(path) != path) return;
    const std::u16string key = PictureKey(path);
    // The sender ends once told; a picture not confirmed stays with it.
    overlapped = Fresh();
    DWORD written = 0;
    const BOOL wrote = WriteFile(pipe_.get(), &kAccepted, 1, nullptr, &overlapped);
    if (!Finish(pipe_.get(), overlapped, wrote, kExchangeMs, written) || written != 1) return;
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (seen_.insert(key).second) arrivals_.push_back(path);
    }
    // Disconnecting drops unread data, so wait until the sender has read
    // the answer and closed its end.
    char rest = 0;
    overlapped = Fresh();
    const BOOL waiting = ReadFile(pipe_.get(), &rest, 1, nullptr, &overlapped);
    Finish(pipe_.get(), overlapped, waiting, kExchangeMs, got);
  }

  std::wstring user_;
  Handle mutex_;
  Handle event_;
  Handle stop_;
  Handle pipe_;
  std::thread thread_;
  std::mutex lock_;
  std::vector<std::u16string> arrivals_;
  std::set<std::u16string> seen_;
};

// Done: the gathering instance confirmed the path. NotReached: no pipe to
// talk to yet, one busy with another sender, or one that went away without
// an answer (it is closing; its mutex is free in a moment). Refused: one that
// did not answer in time, said no, or is not this user's.
enum class HandOver { Done, NotReached, Refused };

// After a failed exchange: a cancelled wait is an answer that never came.
HandOver ExchangeFailed() {
  return GetLastError() == ERROR_OPERATION_ABORTED ? HandOver::Refused : HandOver::NotReached;
}

HandOver TryHandOver(const SelectionNames& names, const std::u16string& file) {
  HANDLE raw = CreateFileW(names.pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
  if (raw == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_PIPE_BUSY) WaitNamedPipeW(names.pipe.c_str(), 100);
    return HandOver::NotReached;
  }
  Handle pipe(raw);
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ULONG server = 0;
  if (!event || !GetNamedPipeServerProcessId(raw, &server) || UserOfProcessId(server) != names.user) {
    return HandOver::Refused;
  }
  DWORD mode = PIPE_READMODE_MESSAGE;
  SetNamedPipeHandleState(raw, &mode, nullptr, nullptr);
  OVERLAPPED overlapped{};
  overlapped.hEvent = event.get();
  const DWORD bytes = static_cast<DWORD>(file.size() * sizeof(char16_t));
  DWORD written = 0;
  const BOOL wrote = WriteFile(raw, file.data(), bytes, nullptr, &overlapped);
  if (!Finish(raw, overlapped, wrote, kExchangeMs, written)) return ExchangeFailed();
  if (written != bytes) return HandOver::Refused;
  char answer = 0;
  DWORD got = 0;
  ResetEvent(event.get());
  overlapped = OVERLAPPED{};
  overlapped.hEvent = event.get();
  const BOOL read = ReadFile(raw, &answer, 1, nullptr, &overlapped);
  if (!Finish(raw, overlapped, read, kAnswerMs, got)) return ExchangeFailed();
  return got == 1 && answer == kAccepted ? HandOver::Done : HandOver::Refused;
}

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
  if (file.empty() || file.size() * sizeof(char16_t) >= kLargestMessage) return true;
  const SelectionNames names = SelectionNamesFor(encrypt);
  if (names.user.empty()) return true;
  Handle mutex(CreateMutexW(nullptr, FALSE, names.mutex.c_str()));
  if (!mutex) return true;
  const ULONGLONG deadline = GetTickCount64() + kLongestHandOffMs;
  for (;;) {
    const DWORD owned = WaitForSingleObject(mutex.get(), 0);
    if (owned == WAIT_OBJECT_0 || owned == WAIT_ABANDONED) {
      auto gathering = std::make_unique<PipeFeed>(names, std::move(mutex), file);
      // Without a pipe no one could hand over to this instance: it lets go
      // of the mutex at once, so the next ones do not wait for it.
      if (!gathering->Listening()) return true;
      // The window shows at once; the instances started with this one join
      // it while it waits for the password.
      feed = std::move(gathering);
      return true;
    }
    const HandOver handOver = TryHandOver(names, file);
    if (handOver == HandOver::Done) return false;
    if (handOver == HandOver::Refused || GetTickCount64() >= deadline) return true;
    Sleep(kRetryMs);
  }
}
