#include "ScriptRunner.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <thread>
#include <utility>

#include "CaptionFit.h"
#include "ClientPixels.h"
#include "RemoteListView.h"
#include "Report.h"
#include "Screenshot.h"
#include "ScriptLine.h"
#include "StepFailure.h"
#include "WindowLookup.h"
#include "WindowMessages.h"

namespace {
constexpr DWORD kDefaultTimeoutMs = 30000;
constexpr DWORD kPollIntervalMs = 20;
// A program that has not drawn itself by then is shown as it is.
constexpr DWORD kPaintWaitMs = 1000;

// Calls `done` until it returns true or the time is up; true when it did.
template <typename Probe>
bool PollUntil(DWORD timeoutMs, Probe done) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() >= deadline) return false;
    ::Sleep(kPollIntervalMs);
  }
}

std::wstring Ms(DWORD ms) { return std::to_wstring(ms) + L" ms"; }

std::wstring Expected(const std::wstring& expected, const std::wstring& got) {
  return L"expected " + expected + L" got " + got;
}

std::wstring PasswordCharText(wchar_t c) { return c == 0 ? std::wstring(L"0") : Quoted(std::wstring(1, c)); }

// A folder given as a Unix path is taken on drive Z:, where Wine shows the
// Unix file system.
std::wstring ArtifactsFolder() {
  // Sized by asking first: an artifacts folder may be a long path.
  const DWORD size = GetEnvironmentVariableW(L"VORNIK_ARTIFACTS", nullptr, 0);
  if (size == 0) return {};
  std::wstring folder(size, L'\0');
  folder.resize(GetEnvironmentVariableW(L"VORNIK_ARTIFACTS", folder.data(), size));
  if (folder.empty()) return {};
  if (folder.front() == L'/') {
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    folder = L"Z:" + folder;
  }
  return folder;
}
}  // namespace

ScriptRunner::ScriptRunner(std::wstring scriptName)
    : scriptName_(std::move(scriptName)), timeoutMs_(kDefaultTimeoutMs) {}

ScriptRunner::~ScriptRunner() {
  process_.Kill();
  for (auto& member : group_) member->Kill();
}

bool ScriptRunner::OthersRunning() const {
  return std::any_of(group_.begin(), group_.end(),
                     [&](const auto& member) { return member->Running() && member->Id() != process_.Id(); });
}

bool ScriptRunner::Run(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    const std::wstring where = scriptName_ + L":" + std::to_wstring(step.line) + L": ";
    const ULONGLONG started = GetTickCount64();
    try {
      const std::wstring note = RunStep(step);
      const ULONGLONG elapsed = GetTickCount64() - started;
      PrintLine(where + L"ok: " + step.source + (note.empty() ? L"" : L" (" + note + L")") + L" [" +
                std::to_wstring(elapsed) + L" ms]");
    } catch (const StepFailure& failure) {
      ReportFailure(where + L"FAIL: " + step.source, failure.Message());
      KeepScreenshot(L"-line" + std::to_wstring(step.line));
      process_.Kill();
      return false;
    }
  }
  if (process_.Running() || OthersRunning()) {
    ReportFailure(scriptName_ + L": FAIL: end of script", L"the program still runs; end it with exit or kill");
    KeepScreenshot(L"-end");
    process_.Kill();
    return false;
  }
  PrintLine(scriptName_ + L": all steps held");
  return true;
}

std::wstring ScriptRunner::RunStep(const Step& step) {
  switch (step.command) {
    case Command::Start: return Start(step);
    case Command::Window: return Window(step);
    case Command::ExpectVisible: return ExpectVisible(step);
    case Command::ExpectGone: return ExpectGone(step);
    case Command::SetText: return SetText(step);
    case Command::ExpectText: return ExpectText(step);
    case Command::Click: return Click(step);
    case Command::ClickStatic: return ClickStatic(step);
    case Command::Check: return Check(step);
    case Command::ExpectChecked: return ExpectChecked(step);
    case Command::ExpectShown: return ExpectShown(step);
    case Command::ExpectBelow: return ExpectBelow(step);
    case Command::ExpectPasswordChar: return ExpectPasswordChar(step);
    case Command::Box: return Box(step);
    case Command::Answer:
    case Command::AnswerForTheRest: return Answer(step);
    case Command::Choose: return Choose(step);
    case Command::NoBox: return NoBox(step);
    case Command::BoxShot: return BoxShot(step);
    case Command::ListCount: return ListCount(step);
    case Command::ListChecked: return ListChecked(step);
    case Command::ListCheck: return ListCheck(step);
    case Command::ListText: return ListText(step);
    case Command::Exit: return Exit(step);
    case Command::Kill: return Kill();
    case Command::StartMany: return StartMany(step);
    case Command::Attach: return Attach(step);
    case Command::AttachWhere: return AttachWhere(step);
    case Command::FormCount: return FormCount(step);
    case Command::ExitOthers: return ExitOthers(step);
    case Command::AwaitText: return AwaitText(step);
    case Command::AwaitProgress: return AwaitProgress(step);
    case Command::ExpectLine: return ExpectLine(step);
    case Command::LineCount: return LineCount(step);
    case Command::TypeText: return TypeText(step);
    case Command::ExpectFocus: return ExpectFocus(step);
    case Command::AccessKey: return AccessKey(step);
    case Command::PressKey: return PressKey(step);
    case Command::ExpectColour: return ExpectColour(step);
    case Command::ExpectTitle: return ExpectTitle(step);
    case Command::AwaitTitle: return AwaitTitle(step);
    case Command::Wheel: return Wheel(step);
    case Command::DoubleClick: return DoubleClick();
    case Command::ExpectFullscreen: return ExpectFullscreen(step);
    case Command::ExpectCentred: return ExpectCentred(step);
    case Command::Fits: return Fits(step);
    case Command::Folder:
      startFolder_ = step.text;
      return {};
    case Command::Run: return RunHelper(step);
    case Command::MakeFile: return MakeFile(step);
    case Command::RemoveFile: return RemoveFile(step);
    case Command::Screenshot:
      LetProgramPaint();
      SaveScreenshot(step.text);
      return {};
    case Command::Sleep:
      ::Sleep(static_cast<DWORD>(step.number));
      return {};
    case Command::Timeout:
      timeoutMs_ = static_cast<DWORD>(step.number);
      return {};
  }
  throw StepFailure(L"unknown step");
}

void ScriptRunner::ReportFailure(const std::wstring& what, const std::wstring& message) {
  PrintLine(what + L": " + message);
  PrintLine(scriptName_ + L": " + ProgramState());
}

void ScriptRunner::KeepScreenshot(const std::wstring& suffix) {
  const std::wstring folder = ArtifactsFolder();
  if (folder.empty()) return;
  CreateDirectoryW(folder.c_str(), nullptr);
  std::wstring stem = scriptName_;
  const size_t dot = stem.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0) stem.resize(dot);
  const std::wstring path = folder + L"\\" + stem + suffix + L".bmp";
  try {
    LetProgramPaint();
    SaveScreenshot(path);
    PrintLine(scriptName_ + L": screenshot " + path);
  } catch (const StepFailure& failure) {
    PrintLine(scriptName_ + L": no screenshot: " + failure.Message());
  }
}

void ScriptRunner::LetProgramPaint() const {
  if (!process_.Running()) return;
  const std::vector<HWND> windows = VisibleTopLevelWindows(process_.Id());
  PollUntil(kPaintWaitMs, [&] { return std::none_of(windows.begin(), windows.end(), HasPendingPaint); });
}

std::wstring ScriptRunner::ProgramState() const {
  if (!process_.Started()) return L"no program started";
  if (!process_.Running()) return L"the program has ended with exit code " + std::to_wstring(process_.ExitCode());
  std::wstring state = L"the program shows:";
  const std::vector<HWND> windows = VisibleTopLevelWindows(process_.Id());
  if (windows.empty()) state += L" no window";
  for (size_t i = 0; i < windows.size(); ++i) state += (i == 0 ? L" " : L"; ") + DescribeWindow(windows[i]);
  return state;
}

DWORD ScriptRunner::ProcessId() const {
  if (!process_.Started()) throw StepFailure(L"no program started");
  return process_.Id();
}

HWND ScriptRunner::CurrentForm() const {
  if (form_ == nullptr) throw StepFailure(L"no current form; wait for one with window");
  if (!IsWindow(form_) || !IsWindowVisible(form_)) throw StepFailure(L"the current form " + formName_ + L" is gone");
  return form_;
}

HWND ScriptRunner::Control(const std::wstring& name) const {
  const std::vector<HWND> controls = ControlsNamed(CurrentForm(), name);
  if (controls.empty()) throw StepFailure(L"no control " + name + L" on " + formName_);
  if (controls.size() > 1) {
    throw StepFailure(std::to_wstring(controls.size()) + L" controls are named " + name + L" on " + formName_);
  }
  return controls.front();
}

HWND ScriptRunner::OperableControl(const std::wstring& name) const {
  HWND control = Control(name);
  if (!IsWindowVisible(control)) throw StepFailure(name + L" is hidden");
  for (HWND window = control; window != nullptr; window = GetAncestor(window, GA_PARENT)) {
    if (!IsWindowEnabled(window)) {
      throw StepFailure(window == control ? name + L" is disabled" : name + L" is in a disabled window");
    }
    if (window == form_) break;
  }
  return control;
}

HWND ScriptRunner::ListView(const Step& step) const {
  HWND list = Control(step.name);
  const int count = ListItemCount(list, timeoutMs_);
  if (step.number >= static_cast<unsigned long>(count)) {
    throw StepFailure(L"no item " + std::to_wstring(step.number) + L": the list has " + std::to_wstring(count));
  }
  return list;
}

DWORD ScriptRunner::TimeoutOf(const Step& step) const {
  return step.hasTimeout ? static_cast<DWORD>(step.timeoutMs) : timeoutMs_;
}

std::wstring ScriptRunner::Start(const Step& step) {
  process_.Start(step.text, startFolder_);
  form_ = nullptr;
  formName_.clear();
  return L"pid " + std::to_wstring(process_.Id()) + L": " + step.text;
}

std::wstring ScriptRunner::RunHelper(const Step& step) {
  const DWORD timeoutMs = TimeoutOf(step);
  TargetProcess helper;
  helper.Start(step.text, startFolder_);
  if (!helper.WaitForExit(timeoutMs)) {
    helper.Kill();
    throw StepFailure(L"the helper still runs after " + Ms(timeoutMs));
  }
  const DWORD got = helper.ExitCode();
  if (got != step.number) throw StepFailure(L"exit code " + Expected(std::to_wstring(step.number), std::to_wstring(got)));
  return {};
}

std::wstring ScriptRunner::MakeFile(const Step& step) {
  const HANDLE file = CreateFileW(step.text.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    throw StepFailure(L"cannot make " + Quoted(step.text) + L": error " + std::to_wstring(GetLastError()));
  }
  CloseHandle(file);
  return {};
}

std::wstring ScriptRunner::RemoveFile(const Step& step) {
  if (!DeleteFileW(step.text.c_str())) {
    throw StepFailure(L"cannot remove " + Quoted(step.text) + L": error " + std::to_wstring(GetLastError()));
  }
  return {};
}

std::wstring ScriptRunner::Window(const Step& step) {
  const DWORD timeoutMs = TimeoutOf(step);
  const DWORD processId = ProcessId();
  HWND found = nullptr;
  const bool settled = PollUntil(timeoutMs, [&] {
    const std::vector<HWND> forms = VisibleFormsNamed(processId, step.name);
    if (!forms.empty()) found = forms.front();
    return found != nullptr || !process_.Running();
  });
  if (found == nullptr) {
    throw StepFailure(settled ? L"the program ended before " + step.name + L" appeared"
                              : L"no visible form " + step.name + L" within " + Ms(timeoutMs));
  }
  form_ = found;
  formName_ = step.name;
  return {};
}

std::wstring ScriptRunner::ExpectVisible(const Step& step) {
  if (VisibleFormsNamed(ProcessId(), step.name).empty()) throw StepFailure(L"no visible form " + step.name);
  return {};
}

std::wstring ScriptRunner::ExpectGone(const Step& step) {
  const DWORD timeoutMs = TimeoutOf(step);
  const DWORD processId = ProcessId();
  if (!PollUntil(timeoutMs, [&] { return VisibleFormsNamed(processId, step.name).empty(); })) {
    throw StepFailure(step.name + L" is still visible after " + Ms(timeoutMs));
  }
  return {};
}

std::wstring ScriptRunner::SetText(const Step& step) {
  HWND control = OperableControl(step.name);
  if (!SendBounded(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.text.c_str()), timeoutMs_,
                   L"WM_SETTEXT")) {
    throw StepFailure(L"the control refused WM_SETTEXT");
  }
  return {};
}

std::wstring ScriptRunner::ExpectText(const Step& step) {
  const std::wstring got = WindowText(Control(step.name), timeoutMs_);
  if (got != step.text) throw StepFailure(Expected(Quoted(step.text), Quoted(got)));
  return {};
}

std::wstring ScriptRunner::Click(const Step& step) {
  // Posted: the click may open a modal box, and a sent click would wait for it.
  if (!PostMessageW(OperableControl(step.name), BM_CLICK, 0, 0)) {
    throw StepFailure(L"cannot post BM_CLICK: error " + std::to_wstring(GetLastError()));
  }
  return {};
}

std::wstring ScriptRunner::ClickStatic(const Step& step) {
  // Statics ignore BM_CLICK. Pressing and releasing the left button makes a
  // static with SS_NOTIFY tell its parent STN_CLICKED, as a user's click
  // does; posted, like click, since the handler may open a modal window.
  HWND control = OperableControl(step.name);
  RECT area{};
  GetClientRect(control, &area);
  const LPARAM centre = MAKELPARAM((area.right - area.left) / 2, (area.bottom - area.top) / 2);
  if (!PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, centre) || !PostMessageW(control, WM_LBUTTONUP, 0, centre)) {
    throw StepFailure(L"cannot post the mouse click: error " + std::to_wstring(GetLastError()));
  }
  return {};
}

std::wstring ScriptRunner::Check(const Step& step) {
  SendBounded(OperableControl(step.name), BM_CLICK, 0, 0, timeoutMs_, L"BM_CLICK");
  return {};
}

// The two checks below poll: a sent query overtakes a key or click still
// waiting in the program's queue, so a state the input is about to change
// is only seen once the queue has been worked through.
std::wstring ScriptRunner::ExpectChecked(const Step& step) {
  HWND checkBox = Control(step.name);
  const LRESULT want = step.flag ? BST_CHECKED : BST_UNCHECKED;
  LRESULT got = 0;
  if (!PollUntil(timeoutMs_, [&] {
        got = SendBounded(checkBox, BM_GETCHECK, 0, 0, timeoutMs_, L"BM_GETCHECK");
        return got == want;
      })) {
    throw StepFailure(Expected(step.flag ? L"1" : L"0", std::to_wstring(got)));
  }
  return {};
}

// Shown as a user sees it: the control and every parent up to the form.
std::wstring ScriptRunner::ExpectShown(const Step& step) {
  HWND control = Control(step.name);
  bool got = false;
  if (!PollUntil(timeoutMs_, [&] {
        got = IsWindowVisible(control) != FALSE;
        return got == step.flag;
      })) {
    throw StepFailure(Expected(step.flag ? L"shown" : L"hidden", got ? L"shown" : L"hidden"));
  }
  return {};
}

// Where the controls are on the screen: one wholly below the other.
std::wstring ScriptRunner::ExpectBelow(const Step& step) {
  HWND lower = Control(step.name);
  HWND upper = Control(step.text);
  RECT lowerRect{};
  RECT upperRect{};
  if (!PollUntil(timeoutMs_, [&] {
        GetWindowRect(lower, &lowerRect);
        GetWindowRect(upper, &upperRect);
        return lowerRect.top >= upperRect.bottom;
      })) {
    throw StepFailure(step.name + L" starts at " + std::to_wstring(lowerRect.top) + L", above the bottom of " +
                      step.text + L" at " + std::to_wstring(upperRect.bottom));
  }
  return {};
}

std::wstring ScriptRunner::ExpectPasswordChar(const Step& step) {
  HWND edit = Control(step.name);
  wchar_t got = 0;
  if (!PollUntil(timeoutMs_, [&] {
        got = static_cast<wchar_t>(SendBounded(edit, EM_GETPASSWORDCHAR, 0, 0, timeoutMs_, L"EM_GETPASSWORDCHAR"));
        return got == step.character;
      })) {
    throw StepFailure(Expected(PasswordCharText(step.character), PasswordCharText(got)));
  }
  return {};
}

// Waits for a message box of the program and compares its text (or only the
// text's first line) and caption.
HWND ScriptRunner::AwaitBox(const Step& step, bool firstLineOnly) {
  const DWORD processId = ProcessId();
  HWND box = nullptr;
  const bool settled = PollUntil(timeoutMs_, [&] {
    box = VisibleMessageBox(processId);
    return box != nullptr || !process_.Running();
  });
  if (box == nullptr) {
    throw StepFailure(settled ? L"the program ended without a message box"
                              : L"no message box within " + Ms(timeoutMs_));
  }
  std::wstring text = WindowText(MessageBoxTextControl(box), timeoutMs_);
  if (firstLineOnly) text = text.substr(0, text.find(L'\n'));
  if (text != step.text) throw StepFailure(L"message box text " + Expected(Quoted(step.text), Quoted(text)));
  if (step.hasCaption) {
    const std::wstring caption = WindowText(box, timeoutMs_);
    if (caption != step.caption) {
      throw StepFailure(L"message box caption " + Expected(Quoted(step.caption), Quoted(caption)));
    }
  }
  return box;
}

void ScriptRunner::PressAndAwaitClose(HWND box, int button) {
  HWND control = GetDlgItem(box, button);
  if (control == nullptr) throw StepFailure(L"the message box has no button " + std::to_wstring(button));
  PostMessageW(control, BM_CLICK, 0, 0);
  if (!PollUntil(timeoutMs_, [&] { return !IsWindow(box) || !IsWindowVisible(box); })) {
    throw StepFailure(L"the message box did not close within " + Ms(timeoutMs_));
  }
}

std::wstring ScriptRunner::Box(const Step& step) {
  PressAndAwaitClose(AwaitBox(step, false), IDOK);
  return {};
}

// A Yes/No question whose default is No, answered.
std::wstring ScriptRunner::Answer(const Step& step) {
  HWND box = AwaitBox(step, true);
  // Wine's box answers DM_GETDEFID with IDOK even without an OK button; the
  // default push button style and the keyboard focus tell what Enter presses.
  auto isDefault = [&](int id) {
    HWND button = GetDlgItem(box, id);
    return button != nullptr && (GetWindowLongW(button, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
  };
  GUITHREADINFO focus{sizeof focus};
  const bool noHasFocus = GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &focus) &&
                          focus.hwndFocus == GetDlgItem(box, IDNO);
  if (!isDefault(IDNO) || isDefault(IDYES) || !noHasFocus) {
    throw StepFailure(L"No is not the default button of the question");
  }
  // The check box that applies the answer to the rest: there only when
  // asked for, ticked only by answerforrest.
  HWND rest = VerificationCheckBox(box);
  if (step.command == Command::AnswerForTheRest) {
    if (rest == nullptr) throw StepFailure(L"the question has no check box for the rest");
    SendBounded(rest, BM_CLICK, 0, 0, timeoutMs_, L"BM_CLICK");
    if (SendBounded(rest, BM_GETCHECK, 0, 0, timeoutMs_, L"BM_GETCHECK") != BST_CHECKED) {
      throw StepFailure(L"the check box for the rest did not tick");
    }
  }
  PressAndAwaitClose(box, step.flag ? IDYES : IDNO);
  return {};
}

// A question with buttons of its own (a task dialog's): the one whose text,
// access-key marks left out, is the step's is pressed.
std::wstring ScriptRunner::Choose(const Step& step) {
  HWND box = AwaitBox(step, true);
  struct Search {
    const std::wstring* text;
    HWND found;
  } search{&step.name, nullptr};
  EnumChildWindows(
      box,
      [](HWND child, LPARAM context) -> BOOL {
        auto* search = reinterpret_cast<Search*>(context);
        if (ClassNameOf(child) != L"Button") return TRUE;
        wchar_t text[256] = L"";
        GetWindowTextW(child, text, 256);
        std::wstring shown;
        for (const wchar_t* c = text; *c != L'\0'; ++c) {
          if (*c != L'&') shown += *c;
        }
        if (shown != *search->text) return TRUE;
        search->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) throw StepFailure(L"the question has no button " + Quoted(step.name));
  PressAndAwaitClose(box, GetDlgCtrlID(search.found));
  return {};
}

// A screenshot with the program's message box on it; the box stays open for
// the step that reads and answers it.
std::wstring ScriptRunner::BoxShot(const Step& step) {
  const DWORD processId = ProcessId();
  HWND box = nullptr;
  PollUntil(timeoutMs_, [&] {
    box = VisibleMessageBox(processId);
    return box != nullptr || !process_.Running();
  });
  if (box == nullptr) throw StepFailure(L"no message box within " + Ms(timeoutMs_));
  LetProgramPaint();
  SaveScreenshot(step.text);
  return {};
}

std::wstring ScriptRunner::NoBox(const Step& step) {
  const DWORD processId = ProcessId();
  HWND box = nullptr;
  PollUntil(static_cast<DWORD>(step.number), [&] {
    box = VisibleMessageBox(processId);
    return box != nullptr || !process_.Running();
  });
  if (box != nullptr) throw StepFailure(L"a message box appeared: " + DescribeWindow(box));
  return {};
}

std::wstring ScriptRunner::ListCount(const Step& step) {
  const int got = ListItemCount(Control(step.name), timeoutMs_);
  if (got < 0 || static_cast<unsigned long>(got) != step.number) {
    throw StepFailure(Expected(std::to_wstring(step.number), std::to_wstring(got)));
  }
  return {};
}

std::wstring ScriptRunner::ListChecked(const Step& step) {
  const int index = static_cast<int>(step.number);
  const unsigned image = ListStateImage(ListView(step), index, timeoutMs_);
  if (image == 0) throw StepFailure(L"item " + std::to_wstring(index) + L" has no tick box");
  if ((image == 2) != step.flag) throw StepFailure(Expected(step.flag ? L"1" : L"0", image == 2 ? L"1" : L"0"));
  return {};
}

std::wstring ScriptRunner::ListCheck(const Step& step) {
  const int index = static_cast<int>(step.number);
  HWND list = ListView(step);
  SetListItemTicked(list, process_.Handle(), index, step.flag, timeoutMs_);
  if (ListStateImage(list, index, timeoutMs_) != (step.flag ? 2u : 1u)) {
    throw StepFailure(L"the item's tick did not change");
  }
  return {};
}

std::wstring ScriptRunner::ListText(const Step& step) {
  HWND list = ListView(step);
  const std::wstring got = ListItemText(list, process_.Handle(), static_cast<int>(step.number), timeoutMs_);
  if (got != step.text) throw StepFailure(Expected(Quoted(step.text), Quoted(got)));
  return {};
}

std::wstring ScriptRunner::Exit(const Step& step) {
  const DWORD timeoutMs = TimeoutOf(step);
  ProcessId();
  if (!process_.WaitForExit(timeoutMs)) throw StepFailure(L"the program still runs after " + Ms(timeoutMs));
  form_ = nullptr;
  const DWORD got = process_.ExitCode();
  if (got != step.number) {
    throw StepFailure(L"exit code " + Expected(std::to_wstring(step.number), std::to_wstring(got)));
  }
  return {};
}

std::wstring ScriptRunner::Kill() {
  ProcessId();
  form_ = nullptr;
  if (!process_.Running()) return L"had ended with exit code " + std::to_wstring(process_.ExitCode());
  process_.Kill();
  if (process_.Running()) throw StepFailure(L"the program does not end");
  return {};
}

std::wstring ScriptRunner::StartMany(const Step& step) {
  // Started back to back, before any is waited for; a later startmany adds
  // to the group. With a form to watch for (startmanywatch), a thread looks
  // for it every few milliseconds meanwhile: a person sees the window appear
  // while Explorer is still starting the rest.
  std::mutex mutex;
  std::vector<DWORD> started;
  std::atomic<bool> allStarted{false};
  ULONGLONG shownAt = 0;
  const ULONGLONG firstStart = GetTickCount64();
  std::thread watcher;
  if (!step.name.empty()) {
    watcher = std::thread([&] {
      for (bool last = false; !last;) {
        last = allStarted;
        std::vector<DWORD> ids;
        {
          std::lock_guard<std::mutex> lock(mutex);
          ids = started;
        }
        for (const DWORD id : ids) {
          if (!VisibleFormsNamed(id, step.name).empty()) {
            shownAt = GetTickCount64();
            return;
          }
        }
        Sleep(5);
      }
    });
  }
  auto stopWatching = [&] {
    allStarted = true;
    if (watcher.joinable()) watcher.join();
  };
  try {
    for (unsigned long n = 1; n <= step.number; ++n) {
      std::wstring commandLine = step.text;
      const std::wstring number = std::to_wstring(n);
      for (size_t at = commandLine.find(L"{n}"); at != std::wstring::npos; at = commandLine.find(L"{n}", at)) {
        commandLine.replace(at, 3, number);
        at += number.size();
      }
      group_.push_back(std::make_unique<TargetProcess>());
      group_.back()->Start(commandLine, startFolder_);
      std::lock_guard<std::mutex> lock(mutex);
      started.push_back(group_.back()->Id());
    }
  } catch (...) {
    stopWatching();
    throw;
  }
  stopWatching();
  std::wstring note = std::to_wstring(step.number) + L" processes";
  if (step.name.empty()) return note;
  if (shownAt == 0) return note + L"; " + step.name + L" not shown while they started";
  return note + L"; " + step.name + L" shown " + Ms(static_cast<DWORD>(shownAt - firstStart)) +
         L" after the first start";
}

template <typename Wanted>
std::wstring ScriptRunner::AttachTo(const Step& step, Wanted wanted) {
  if (group_.empty()) throw StepFailure(L"no processes started with startmany");
  const DWORD timeoutMs = TimeoutOf(step);
  HWND found = nullptr;
  DWORD owner = 0;
  PollUntil(timeoutMs, [&] {
    for (const auto& member : group_) {
      if (!member->Running()) continue;
      for (HWND form : VisibleFormsNamed(member->Id(), step.name)) {
        if (!wanted(form)) continue;
        found = form;
        owner = member->Id();
        return true;
      }
    }
    return false;
  });
  if (found == nullptr) throw StepFailure(L"no such visible form " + step.name + L" within " + Ms(timeoutMs));
  process_.Open(owner);
  form_ = found;
  formName_ = step.name;
  return L"pid " + std::to_wstring(owner);
}

std::wstring ScriptRunner::Attach(const Step& step) {
  return AttachTo(step, [](HWND) { return true; });
}

std::wstring ScriptRunner::AttachWhere(const Step& step) {
  return AttachTo(step, [&](HWND form) {
    const std::vector<HWND> controls = ControlsNamed(form, step.caption);
    return controls.size() == 1 && WindowText(controls.front(), timeoutMs_) == step.text;
  });
}

std::wstring ScriptRunner::FormCount(const Step& step) {
  size_t count = 0;
  for (const auto& member : group_) count += VisibleFormsNamed(member->Id(), step.name).size();
  if (group_.empty() && process_.Started()) count = VisibleFormsNamed(process_.Id(), step.name).size();
  if (count != step.number) throw StepFailure(Expected(std::to_wstring(step.number), std::to_wstring(count)));
  return {};
}

std::wstring ScriptRunner::ExitOthers(const Step& step) {
  const DWORD timeoutMs = TimeoutOf(step);
  for (const auto& member : group_) {
    if (process_.Started() && member->Id() == process_.Id()) continue;
    if (!member->WaitForExit(timeoutMs)) {
      throw StepFailure(L"process " + std::to_wstring(member->Id()) + L" still runs after " + Ms(timeoutMs));
    }
    if (member->ExitCode() != step.number) {
      throw StepFailure(L"process " + std::to_wstring(member->Id()) + L": exit code " +
                        Expected(std::to_wstring(step.number), std::to_wstring(member->ExitCode())));
    }
  }
  return {};
}

std::wstring ScriptRunner::AwaitText(const Step& step) {
  HWND control = Control(step.name);
  std::wstring got;
  if (!PollUntil(TimeoutOf(step), [&] {
        got = WindowText(control, timeoutMs_);
        return got.find(step.text) != std::wstring::npos;
      })) {
    throw StepFailure(L"text containing " + Expected(Quoted(step.text), Quoted(got)));
  }
  return {};
}

std::wstring ScriptRunner::AwaitProgress(const Step& step) {
  HWND bar = Control(step.name);
  unsigned long position = 0;
  bool passed = false;
  if (!PollUntil(TimeoutOf(step), [&] {
        position = static_cast<unsigned long>(SendBounded(bar, PBM_GETPOS, 0, 0, timeoutMs_, L"PBM_GETPOS"));
        // A bar that ran past the range will not come back into it.
        passed = position > step.high;
        return passed || position >= step.number;
      }) ||
      passed) {
    throw StepFailure(L"position " + Expected(std::to_wstring(step.number) + L" to " + std::to_wstring(step.high),
                                              std::to_wstring(position)));
  }
  return L"at " + std::to_wstring(position);
}

namespace {
std::vector<std::wstring> LinesOf(const std::wstring& text) {
  std::vector<std::wstring> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(L"\r\n", start);
    lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) return lines;
    start = end + 2;
  }
}
}  // namespace

std::wstring ScriptRunner::ExpectLine(const Step& step) {
  const std::vector<std::wstring> lines = LinesOf(WindowText(Control(step.name), timeoutMs_));
  if (std::find(lines.begin(), lines.end(), step.text) == lines.end()) {
    std::wstring shown;
    for (const std::wstring& line : lines) shown += L"\n  " + Quoted(line);
    throw StepFailure(L"no line " + Quoted(step.text) + L"; the lines are:" + shown);
  }
  return {};
}

std::wstring ScriptRunner::LineCount(const Step& step) {
  // Awaited: pictures handed over by other instances arrive a moment after
  // those instances have gone.
  const HWND control = Control(step.name);
  size_t got = 0;
  if (!PollUntil(timeoutMs_, [&] { return (got = LinesOf(WindowText(control, timeoutMs_)).size()) == step.number; })) {
    throw StepFailure(Expected(std::to_wstring(step.number), std::to_wstring(got)));
  }
  return {};
}

// A window that has just been shown takes the focus a moment later (on a
// busy machine, well after it is visible): wait for it, within the timeout.
HWND ScriptRunner::FocusedWindow() const {
  const DWORD thread = GetWindowThreadProcessId(CurrentForm(), nullptr);
  const ULONGLONG deadline = GetTickCount64() + timeoutMs_;
  for (;;) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info)) throw StepFailure(L"cannot read the program's focus");
    // A closed box hands the focus back through X under Wine, a moment
    // later; meanwhile it may rest on a hidden window, where keys are lost.
    if (info.hwndFocus != nullptr && IsWindowVisible(GetAncestor(info.hwndFocus, GA_ROOT))) return info.hwndFocus;
    if (GetTickCount64() >= deadline) throw StepFailure(L"no shown window of the program has the keyboard focus");
    Sleep(50);
  }
}

std::wstring ScriptRunner::TypeText(const Step& step) {
  // Characters go where the keyboard focus is, as typing does; sent, so
  // the next step sees them.
  HWND focus = FocusedWindow();
  for (wchar_t c : step.text) SendBounded(focus, WM_CHAR, c, 1, timeoutMs_, L"WM_CHAR");
  const std::wstring name = ComponentNameOf(focus);
  return L"into " + (name.empty() ? DescribeWindow(focus) : name);
}

std::wstring ScriptRunner::ExpectFocus(const Step& step) {
  // Waits a little: keys posted just before may still be on their way.
  HWND control = Control(step.name);
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = GetWindowThreadProcessId(CurrentForm(), nullptr);
  if (!PollUntil(timeoutMs_, [&] { return GetGUIThreadInfo(thread, &info) && info.hwndFocus == control; })) {
    const std::wstring got = info.hwndFocus == nullptr            ? std::wstring(L"no focus")
                             : ComponentNameOf(info.hwndFocus).empty() ? DescribeWindow(info.hwndFocus)
                                                                       : ComponentNameOf(info.hwndFocus);
    throw StepFailure(Expected(step.name, got));
  }
  return {};
}

std::wstring ScriptRunner::AccessKey(const Step& step) {
  // Alt with the letter, as the keyboard delivers it; posted, since it may
  // open a modal box. The program's dialog manager picks the control.
  constexpr LPARAM kAltDown = LPARAM{1} << 29;
  if (!PostMessageW(FocusedWindow(), WM_SYSCHAR, step.character, 1 | kAltDown)) {
    throw StepFailure(L"cannot post WM_SYSCHAR: error " + std::to_wstring(GetLastError()));
  }
  return {};
}

std::wstring ScriptRunner::PressKey(const Step& step) {
  // Down and up posted to the focused window, so the program's message loop
  // and its dialog manager see them as they see typing.
  HWND focus = FocusedWindow();
  const auto key = static_cast<WPARAM>(step.number);
  const LPARAM up = LPARAM{1} | (LPARAM{1} << 30) | (LPARAM{1} << 31);
  if (!PostMessageW(focus, WM_KEYDOWN, key, 1) || !PostMessageW(focus, WM_KEYUP, key, up)) {
    throw StepFailure(L"cannot post the key: error " + std::to_wstring(GetLastError()));
  }
  return {};
}

std::wstring ScriptRunner::ExpectColour(const Step& step) {
  // Awaited: the program paints the picture after it has decoded it.
  constexpr int kTolerance = 48;  // per channel, for JPEG's losses and scaling
  const uint32_t wanted = static_cast<uint32_t>(std::wcstoul(step.text.c_str() + 1, nullptr, 16));
  const HWND form = CurrentForm();
  std::wstring got = L"no picture";
  const auto matches = [&] {
    LetProgramPaint();
    const ClientPixels client = ReadClientPixels(form);
    const RECT box = PictureBox(client);
    if (box.right <= box.left) {
      got = L"no picture in the window";
      return false;
    }
    const int x = std::min<int>(box.right - 1, box.left + (box.right - box.left) * static_cast<int>(step.number) / 100);
    const int y = std::min<int>(box.bottom - 1, box.top + (box.bottom - box.top) * static_cast<int>(step.high) / 100);
    const uint32_t colour = client.At(x, y);
    got = ColourText(colour) + L" at (" + std::to_wstring(x) + L", " + std::to_wstring(y) + L") of the picture at (" +
          std::to_wstring(box.left) + L", " + std::to_wstring(box.top) + L")-(" + std::to_wstring(box.right) + L", " +
          std::to_wstring(box.bottom) + L")";
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>((colour >> shift) & 0xFF), b = static_cast<int>((wanted >> shift) & 0xFF);
      if (a - b > kTolerance || b - a > kTolerance) return false;
    }
    return true;
  };
  if (!PollUntil(TimeoutOf(step), matches)) throw StepFailure(Expected(step.text, got));
  return got;
}

std::wstring ScriptRunner::ExpectTitle(const Step& step) {
  // Awaited, as a title may follow a key still on its way.
  const HWND form = CurrentForm();
  std::wstring got;
  if (!PollUntil(TimeoutOf(step), [&] {
        got = WindowText(form, timeoutMs_);
        return got == step.text;
      })) {
    throw StepFailure(L"title " + Expected(Quoted(step.text), Quoted(got)));
  }
  return {};
}

std::wstring ScriptRunner::AwaitTitle(const Step& step) {
  const HWND form = CurrentForm();
  std::wstring got;
  if (!PollUntil(TimeoutOf(step), [&] {
        got = WindowText(form, timeoutMs_);
        return got.find(step.text) != std::wstring::npos;
      })) {
    throw StepFailure(L"title containing " + Expected(Quoted(step.text), Quoted(got)));
  }
  return {};
}

namespace {
POINT ClientCentre(HWND form) {
  RECT area{};
  GetClientRect(form, &area);
  return {area.right / 2, area.bottom / 2};
}
}  // namespace

std::wstring ScriptRunner::Wheel(const Step& step) {
  // One notch at the client area's centre, in screen coordinates as the
  // system gives them.
  const HWND form = CurrentForm();
  POINT at = ClientCentre(form);
  ClientToScreen(form, &at);
  const WPARAM notch = MAKEWPARAM(0, static_cast<WORD>(step.flag ? WHEEL_DELTA : -WHEEL_DELTA));
  if (!PostMessageW(form, WM_MOUSEWHEEL, notch, MAKELPARAM(at.x, at.y))) {
    throw StepFailure(L"cannot post the wheel: error " + std::to_wstring(GetLastError()));
  }
  return {};
}

std::wstring ScriptRunner::DoubleClick() {
  // The messages a double click gives a window whose class takes them.
  const HWND form = CurrentForm();
  const POINT at = ClientCentre(form);
  const LPARAM where = MAKELPARAM(at.x, at.y);
  const std::pair<UINT, WPARAM> clicks[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}, {WM_LBUTTONDBLCLK, MK_LBUTTON}, {WM_LBUTTONUP, 0}};
  for (const auto& [message, keys] : clicks) {
    if (!PostMessageW(form, message, keys, where)) {
      throw StepFailure(L"cannot post the double click: error " + std::to_wstring(GetLastError()));
    }
  }
  return {};
}

namespace {
std::wstring RectText(const RECT& r) {
  return L"(" + std::to_wstring(r.left) + L", " + std::to_wstring(r.top) + L")-(" + std::to_wstring(r.right) + L", " +
         std::to_wstring(r.bottom) + L")";
}
}  // namespace

std::wstring ScriptRunner::ExpectFullscreen(const Step& step) {
  const HWND form = CurrentForm();
  RECT window{}, screen{};
  if (!PollUntil(TimeoutOf(step), [&] {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTONEAREST), &monitor);
        screen = monitor.rcMonitor;
        GetWindowRect(form, &window);
        return EqualRect(&window, &screen) == step.flag;
      })) {
    throw StepFailure(L"the window at " + RectText(window) + (step.flag ? L" does not cover" : L" covers") +
                      L" the screen " + RectText(screen));
  }
  return {};
}

std::wstring ScriptRunner::ExpectCentred(const Step& step) {
  // Within 2 pixels, for an odd difference of sizes.
  const HWND form = CurrentForm();
  RECT window{}, work{};
  if (!PollUntil(TimeoutOf(step), [&] {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        GetWindowRect(form, &window);
        return std::abs((window.left + window.right) - (work.left + work.right)) <= 4 &&
               std::abs((window.top + window.bottom) - (work.top + work.bottom)) <= 4;
      })) {
    throw StepFailure(L"the window at " + RectText(window) + L" is not centred in the work area " + RectText(work));
  }
  return {};
}

std::wstring ScriptRunner::Fits(const Step& step) {
  // Measured as the user sees the form: after its layout has painted.
  LetProgramPaint();
  const CaptionFitResult result = MeasureCaptions(CurrentForm(), step.names, TimeoutOf(step));
  const auto joined = [](const std::vector<std::wstring>& lines, const wchar_t* separator) {
    std::wstring text;
    for (const std::wstring& line : lines) text += (text.empty() ? L"" : separator) + line;
    return text;
  };
  const std::wstring dpi = L" at " + std::to_wstring(result.dpi) + L" DPI";
  if (!result.misfits.empty()) {
    throw StepFailure(std::to_wstring(result.misfits.size()) + L" caption(s) do not fit" + dpi + L":\n  " +
                      joined(result.misfits, L"\n  "));
  }
  if (result.fitted == 0) throw StepFailure(L"no caption measured" + dpi);
  return std::to_wstring(result.fitted) + L" captions fit" + dpi + L", the tightest " + result.tightest +
         (result.notMeasured.empty() ? L"" : L"; not measured: " + joined(result.notMeasured, L"; "));
}
