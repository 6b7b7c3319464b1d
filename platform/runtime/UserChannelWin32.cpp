#include <windows.h>
#include <sddl.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/OwnedHandlesWin32.h"
#include "platform/runtime/UserChannel.h"
#include "platform/runtime/WideText.h"

namespace {
// Every step of an exchange is bounded: the listening end waits this long
// for a sender, and a sender longer for the answer, so an answer sent in
// time arrives before the sender gives up. A listener that does not answer
// by then is taken for hung.
constexpr DWORD kExchangeMs = 2000;
constexpr DWORD kAnswerMs = 5000;
constexpr DWORD kLargestMessageBytes = (kLargestChannelMessage + 1) * sizeof(char16_t);
constexpr char kYes = '1';
constexpr char kNo = '0';

std::u16string UserOfProcess(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  const bool got = size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
  CloseHandle(token);
  wchar_t* text = nullptr;
  if (!got || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
  std::u16string sid = FromWide(text);
  LocalFree(text);
  return sid;
}

std::u16string UserOfProcessId(ULONG processId) {
  OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  return process.valid() ? UserOfProcess(process.get()) : std::u16string();
}

std::wstring PipePath(const std::u16string& name) { return L"\\\\.\\pipe\\" + std::wstring(WideText(name)); }

// Waits for an overlapped operation; cancels it when the time runs out.
bool Finish(HANDLE pipe, OVERLAPPED& overlapped, BOOL started, DWORD ms, DWORD& transferred) {
  if (!started && GetLastError() != ERROR_IO_PENDING) return false;
  if (WaitForSingleObject(overlapped.hEvent, ms) != WAIT_OBJECT_0) CancelIo(pipe);
  return GetOverlappedResult(pipe, &overlapped, &transferred, TRUE) != FALSE;
}
}  // namespace

std::u16string CurrentUserId() { return UserOfProcess(GetCurrentProcess()); }

std::u16string CurrentSessionId() {
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  const std::wstring text = std::to_wstring(session);
  return FromWide(text.c_str());
}

UserMutex::UserMutex(const std::u16string& name) : handle_(CreateMutexW(nullptr, FALSE, WideText(name))) {}

UserMutex::~UserMutex() {
  Release();
  if (handle_ != nullptr) CloseHandle(handle_);
}

bool UserMutex::TryTake() {
  if (handle_ == nullptr || held_) return held_;
  const DWORD owned = WaitForSingleObject(handle_, 0);
  held_ = owned == WAIT_OBJECT_0 || owned == WAIT_ABANDONED;
  return held_;
}

void UserMutex::Release() {
  if (held_) ReleaseMutex(handle_);
  held_ = false;
}

// A pipe only this user can open, one client at a time, served on a thread
// of its own until stopped.
class ChannelListener::Serving {
 public:
  Serving(const std::u16string& name, Accepts accepts, Taken taken)
      : user_(CurrentUserId()), accepts_(std::move(accepts)), taken_(std::move(taken)),
        event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring sddl = L"D:P(A;;GA;;;" + std::wstring(WideText(user_)) + L")";
    if (user_.empty() || !event_.valid() || !stop_.valid() ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
      return;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    // The first listener only: a pipe someone else made first is not ours.
    HANDLE pipe = CreateNamedPipeW(PipePath(name).c_str(),
                                   PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                   PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                   1, 16, kLargestMessageBytes, 0, &attributes);
    LocalFree(descriptor);
    if (pipe == INVALID_HANDLE_VALUE) return;
    pipe_.Reset(pipe);
    thread_ = std::thread([this] { Serve(); });
  }

  ~Serving() { Stop(); }

  bool Listening() const { return pipe_.valid(); }

  void Stop() {
    if (stop_.valid()) SetEvent(stop_.get());
    if (thread_.joinable()) thread_.join();
    pipe_.Close();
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
    std::vector<char> buffer(kLargestMessageBytes);
    OVERLAPPED overlapped = Fresh();
    DWORD got = 0;
    const BOOL started = ReadFile(pipe_.get(), buffer.data(), kLargestMessageBytes, nullptr, &overlapped);
    if (!Finish(pipe_.get(), overlapped, started, kExchangeMs, got) || got == 0 || got % 2 != 0) return;
    // Only a process of this same user is heard at all.
    ULONG client = 0;
    if (!GetNamedPipeClientProcessId(pipe_.get(), &client) || UserOfProcessId(client) != user_) return;
    const std::u16string message(reinterpret_cast<const char16_t*>(buffer.data()), got / 2);
    const bool yes = accepts_(message);
    overlapped = Fresh();
    DWORD written = 0;
    const BOOL wrote = WriteFile(pipe_.get(), yes ? &kYes : &kNo, 1, nullptr, &overlapped);
    if (!Finish(pipe_.get(), overlapped, wrote, kExchangeMs, written) || written != 1 || !yes) return;
    taken_(message);
    // Disconnecting drops unread data, so wait until the sender has read
    // the answer and closed its end.
    char rest = 0;
    overlapped = Fresh();
    const BOOL waiting = ReadFile(pipe_.get(), &rest, 1, nullptr, &overlapped);
    Finish(pipe_.get(), overlapped, waiting, kExchangeMs, got);
  }

  std::u16string user_;
  Accepts accepts_;
  Taken taken_;
  OwnedHandle event_;
  OwnedHandle stop_;
  OwnedHandle pipe_;
  std::thread thread_;
};

ChannelListener::ChannelListener(const std::u16string& name, Accepts accepts, Taken taken)
    : serving_(std::make_unique<Serving>(name, std::move(accepts), std::move(taken))) {}

ChannelListener::~ChannelListener() = default;

bool ChannelListener::Listening() const { return serving_->Listening(); }

void ChannelListener::Stop() { serving_->Stop(); }

namespace {
// After a failed exchange: a cancelled wait is an answer that never came.
ChannelDelivery ExchangeFailed() {
  return GetLastError() == ERROR_OPERATION_ABORTED ? ChannelDelivery::Refused : ChannelDelivery::NotReached;
}
}  // namespace

ChannelDelivery SendOverChannel(const std::u16string& name, const std::u16string& message) {
  if (message.empty() || message.size() > kLargestChannelMessage) return ChannelDelivery::Refused;
  const std::wstring path = PipePath(name);
  HANDLE raw = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
  if (raw == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_PIPE_BUSY) WaitNamedPipeW(path.c_str(), 100);
    return ChannelDelivery::NotReached;
  }
  OwnedHandle pipe(raw);
  OwnedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ULONG server = 0;
  const std::u16string user = CurrentUserId();
  if (!event.valid() || user.empty() || !GetNamedPipeServerProcessId(raw, &server) || UserOfProcessId(server) != user) {
    return ChannelDelivery::Refused;
  }
  DWORD mode = PIPE_READMODE_MESSAGE;
  SetNamedPipeHandleState(raw, &mode, nullptr, nullptr);
  OVERLAPPED overlapped{};
  overlapped.hEvent = event.get();
  const DWORD bytes = static_cast<DWORD>(message.size() * sizeof(char16_t));
  DWORD written = 0;
  const BOOL wrote = WriteFile(raw, message.data(), bytes, nullptr, &overlapped);
  if (!Finish(raw, overlapped, wrote, kExchangeMs, written)) return ExchangeFailed();
  if (written != bytes) return ChannelDelivery::Refused;
  char answer = 0;
  DWORD got = 0;
  ResetEvent(event.get());
  overlapped = OVERLAPPED{};
  overlapped.hEvent = event.get();
  const BOOL read = ReadFile(raw, &answer, 1, nullptr, &overlapped);
  if (!Finish(raw, overlapped, read, kAnswerMs, got)) return ExchangeFailed();
  return got == 1 && answer == kYes ? ChannelDelivery::Accepted : ChannelDelivery::Refused;
}
