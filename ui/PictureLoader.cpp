#include "ui/PictureLoader.h"

#include <objbase.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/SystemFunction.h"
#include "text/UserTexts.h"

PictureOnScreen LoadPictureOnScreenHere(const std::u16string& path, const ViewKey& key) {
  PictureOnScreen shown;
  ViewedPicture picture = OpenViewedPicture(path, key);
  shown.content = picture.content;
  switch (picture.content) {
    case ViewedContent::Decrypted:
    case ViewedContent::Plain:
      shown.decoded = DecodePicture(picture.bytes);
      picture.bytes.Release();
      shown.problem = shown.decoded.problem;
      break;
    case ViewedContent::WrongPassword:
      shown.problem = Words(Text::ViewOtherPassword);
      break;
    case ViewedContent::Unreadable:
    case ViewedContent::TooLarge:
      shown.problem = picture.problem;
      break;
  }
  return shown;
}

namespace {
PictureOnScreen CheckPictureOpensHere(const std::u16string& path, const ViewKey& key) {
  PictureOnScreen checked;
  const ViewedPicture picture = OpenViewedPicture(path, key);
  checked.content = picture.content;
  checked.problem = picture.content == ViewedContent::WrongPassword ? std::u16string(Words(Text::ViewOtherPassword))
                                                                    : picture.problem;
  return checked;
}

// COM for the decoder on a loading thread, in the multithreaded apartment
// (the imaging factory lives in both).
class ThreadCom {
 public:
  ThreadCom() {
    static const auto initialize = SystemFunction<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    initialised_ = SUCCEEDED(initialize(nullptr, COINIT_MULTITHREADED));
  }
  ~ThreadCom() {
    static const auto uninitialize = SystemFunction<decltype(CoUninitialize)>(L"ole32.dll", "CoUninitialize");
    if (initialised_) uninitialize();
  }
  ThreadCom(const ThreadCom&) = delete;
  ThreadCom& operator=(const ThreadCom&) = delete;

 private:
  bool initialised_ = false;
};

BOOL CALLBACK CollectEnabled(HWND window, LPARAM list) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}
}  // namespace

PictureOnScreen CheckPictureOpens(const std::u16string& path, const ViewKey& key) {
  struct Shared {
    std::mutex mutex;
    PictureOnScreen result;
  };
  const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (done == nullptr) return CheckPictureOpensHere(path, key);
  Shared shared;
  std::thread loader([&] {
    {
      PictureOnScreen result = CheckPictureOpensHere(path, key);
      std::lock_guard<std::mutex> lock(shared.mutex);
      shared.result = std::move(result);
    }
    SetEvent(done);
  });
  // The thread's windows take no input meanwhile, so a second click cannot
  // start a second load; they still paint and answer messages.
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&disabled));
  const HWND focus = GetFocus();
  for (HWND window : disabled) EnableWindow(window, FALSE);
  bool quit = false;
  int quitCode = 0;
  while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        quitCode = static_cast<int>(message.wParam);
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  loader.join();
  CloseHandle(done);
  for (HWND window : disabled) {
    if (IsWindow(window)) EnableWindow(window, TRUE);
  }
  if (focus != nullptr && IsWindow(focus)) SetFocus(focus);
  if (quit) PostQuitMessage(quitCode);
  std::lock_guard<std::mutex> lock(shared.mutex);
  return std::move(shared.result);
}

struct PictureLoader::State {
  std::mutex mutex;
  std::condition_variable idle;
  HWND window = nullptr;
  UINT message = 0;
  std::vector<std::shared_ptr<ViewKey>> keys;
  struct Job {
    std::u16string path;
    uint64_t ticket = 0;
    std::shared_ptr<ViewKey> ownKey;
  };
  std::optional<Job> waiting;
  uint64_t latest = 0;
  int running = 0;
  bool stopped = false;
};

namespace {
constexpr int kMostLoadingThreads = 2;

void LoadWhileAsked(std::shared_ptr<PictureLoader::State> state) {
  ThreadCom com;
  for (;;) {
    PictureLoader::State::Job job;
    std::vector<std::shared_ptr<ViewKey>> keys;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (state->stopped || !state->waiting) {
        --state->running;
        state->idle.notify_all();
        return;
      }
      job = std::move(*state->waiting);
      state->waiting.reset();
      keys = job.ownKey != nullptr ? std::vector<std::shared_ptr<ViewKey>>{job.ownKey} : state->keys;
    }
    auto loaded = std::make_unique<LoadedPicture>();
    loaded->ticket = job.ticket;
    loaded->ownKey = job.ownKey;
    // The session's passwords in the order they were given, until one opens it.
    for (const auto& key : keys) {
      loaded->picture = LoadPictureOnScreenHere(job.path, *key);
      if (loaded->picture.content != ViewedContent::WrongPassword) break;
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    // Overtaken or stopped: wiped here as it goes.
    if (state->stopped || job.ticket != state->latest) continue;
    if (PostMessageW(state->window, state->message, 0, reinterpret_cast<LPARAM>(loaded.get()))) loaded.release();
  }
}
}  // namespace

PictureLoader::PictureLoader(HWND window, UINT message, std::shared_ptr<ViewKey> key)
    : state_(std::make_shared<State>()) {
  state_->window = window;
  state_->message = message;
  state_->keys.push_back(std::move(key));
}

void PictureLoader::AddKey(std::shared_ptr<ViewKey> key) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->keys.push_back(std::move(key));
}

PictureLoader::~PictureLoader() { Stop(0); }

void PictureLoader::Request(const std::u16string& path, uint64_t ticket, std::shared_ptr<ViewKey> ownKey) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->stopped) return;
  state_->latest = ticket;
  state_->waiting = State::Job{path, ticket, std::move(ownKey)};
  if (state_->running >= kMostLoadingThreads) return;  // taken by one as it finishes
  // Detached: one held by a stalled disk must not hold the window's end.
  try {
    std::thread(LoadWhileAsked, state_).detach();
    ++state_->running;
  } catch (const std::system_error&) {
    // No thread now: the request waits for one at work, if any.
  }
}

bool PictureLoader::Stop(DWORD waitMs) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->stopped = true;
  state_->waiting.reset();
  return state_->idle.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return state_->running == 0; });
}
