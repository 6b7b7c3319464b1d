#include "ui/BatchWindow.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/controls/Application.h"
#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/controls/Memo.h"
#include "platform/controls/Panel.h"
#include "platform/controls/ProgressBar.h"
#include "platform/runtime/DecimalText.h"
#include "text/UserTexts.h"
#include "transform/DistinctPictures.h"
#include "transform/ProgressScale.h"
#include "ui/SuspicionQuestion.h"

namespace {
constexpr wchar_t kWindowProperty[] = L"VornikBatchWindow";
constexpr UINT_PTR kTimerId = 0x5642;
constexpr UINT kTickMs = 100;
// A single picture from this size on shows its progress; a smaller one is
// done before a bar would be seen.
constexpr std::uintmax_t kLargePicture = 32u << 20;
// Client heights at 96 DPI: the progress line and bar, then the file list.
constexpr int kHeightWithProgress = 346;
constexpr int kHeightWithList = 508;
}  // namespace

BatchWindow::BatchWindow(TForm& form, const BatchControls& controls, GrowingSelection selection)
    : form_(form), controls_(controls), selection_(std::move(selection)) {
  selection_.TakeArrivals(false);
  Layout();
  SetPropW(form_.Handle(), kWindowProperty, this);
  SetTimer(form_.Handle(), kTimerId, kTickMs, &BatchWindow::Tick);
}

BatchWindow::~BatchWindow() {
  // The worker is stopped first: its wake-up call must not find the window
  // half gone.
  run_.reset();
  if (form_.HandleAllocated()) {
    KillTimer(form_.Handle(), kTimerId);
    RemovePropW(form_.Handle(), kWindowProperty);
  }
}

// The structure check needs no password: what it finds is said as the
// window opens, and for pictures that join, as they come. The question
// before writing stays, for the password can still surprise.
void BatchWindow::LookAtArrivals() {
  if (controls_.look == nullptr) return;
  // Arrivals are sorted into the list, not appended: each path once. A
  // folder's pictures are not asked about, so not looked at either.
  std::vector<std::u16string> arrived;
  for (const std::u16string& file : expanded_.files) {
    if (expanded_.fromFolders.count(file) == 0 && looked_.insert(file).second) arrived.push_back(file);
  }
  const EarlyLook arrivals = LookBeforePassword(arrived, Encrypting());
  if (arrivals.count == 0 && arrivals.readOnly == 0) return;
  if (arrivals.count > 0) look_.suspicion = arrivals.suspicion;
  look_.count += arrivals.count;
  look_.readOnly += arrivals.readOnly;
  controls_.look->SetCaption(EarlyLookText(look_));
}

void BatchWindow::Layout() {
  const std::vector<std::u16string>& selected = Selection().files;
  // Pictures that join a large one make it a selection like any other.
  largeSingle_ = false;
  folderMode_ = std::any_of(selected.begin(), selected.end(), IsFolder);
  // Each picture once, however often and by whatever name it came, its
  // folder given too or not.
  expanded_ = ExpandSelection(selected, controls_.subFolders->Checked());
  LookAtArrivals();
  if (folderMode_) {
    LayoutFolders();
    return;
  }
  const std::vector<std::u16string>& files = expanded_.files;
  if (files.size() == 1) {
    const std::u16string& path = files.front();
    controls_.caption->SetPathCaption(Encrypting() ? u"加密：" : u"解密：", path);
    controls_.caption->SetHint(path);
    std::error_code error;
    largeSingle_ = std::filesystem::file_size(std::filesystem::path(path), error) >= kLargePicture && !error;
    return;
  }
  controls_.caption->SetCaption((Encrypting() ? u"加密：" : u"解密：") + DecimalText(files.size()) + u" 个文件");
  controls_.caption->SetHint(u"");
  controls_.files->SetLines(files);
  ShowWorkControls(true);
}

void BatchWindow::LayoutFolders() {
  const std::vector<std::u16string>& selected = Selection().files;
  const std::u16string what = selected.size() == 1 ? selected.front() : DecimalText(selected.size()) + u" 个文件";
  controls_.caption->SetCaption((Encrypting() ? u"加密：" : u"解密：") + what);
  controls_.caption->SetHint(selected.size() == 1 ? what : u"");
  controls_.subFolders->SetVisible(true);
  std::vector<std::u16string> lines = expanded_.files;
  for (const UnreadableFolder& folder : expanded_.unreadable) lines.push_back(folder.path + u"：" + folder.reason);
  controls_.files->SetLines(lines);
  ShowWorkControls(true);
  // Nothing to do says so and takes no password.
  const bool none = expanded_.files.empty();
  controls_.progress->SetCaption(none ? Say<Text::FolderWithoutPictures>() : u"");
  controls_.ok->SetEnabled(!none);
}

void BatchWindow::SubFoldersChanged() {
  if (run_ == nullptr && folderMode_) Layout();
}

void BatchWindow::ShowWorkControls(bool showList) {
  form_.SetClientHeight(showList ? kHeightWithList : kHeightWithProgress);
  controls_.progress->SetVisible(true);
  controls_.bar->SetVisible(true);
  controls_.files->SetVisible(showList);
}

void BatchWindow::EnableEntry(bool enabled) {
  for (TControl* entry : controls_.entries) entry->SetEnabled(enabled);
  controls_.ok->SetEnabled(enabled);
  controls_.subFolders->SetEnabled(enabled);
}

void BatchWindow::Start(const std::u16string& password) {
  // A folder is listed again as the work starts: what is in it now counts.
  if (selection_.TakeArrivals(true) || folderMode_) Layout();
  if (expanded_.files.empty()) return;
  if (largeSingle_) ShowWorkControls(false);
  EnableEntry(false);
  controls_.bar->SetPosition(0);
  finished_ = false;
  closeWhenDone_ = false;
  const HWND window = form_.Handle();
  run_ = std::make_unique<BatchRun>(expanded_.files, Encrypting(), password,
                                    [window] { PostMessageW(window, kWakeMessage, 0, 0); }, expanded_.fromFolders);
  SetTimer(window, kTimerId, kTickMs, &BatchWindow::Tick);
  // Cancel stays operable while the rest waits.
  if (GetFocus() == nullptr || !IsWindowEnabled(GetFocus())) SetFocus(controls_.cancel->Handle());
  Update();
}

void BatchWindow::Cancel() {
  if (!Running()) return;
  // One small picture shows no progress to stop: Cancel means leave, once
  // the worker has let go of the picture (kept as it was, or written when
  // it was already done).
  closeWhenDone_ = OnePicture() && !largeSingle_;
  run_->Cancel();
  controls_.progress->SetCaption(u"正在取消……");
}

void CALLBACK BatchWindow::Tick(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (auto* window = static_cast<BatchWindow*>(GetPropW(hwnd, kWindowProperty))) window->Update();
}

void BatchWindow::Update() {
  if (run_ == nullptr) {
    if (selection_.TakeArrivals(false)) Layout();
    return;
  }
  if (finished_ || asking_) return;
  if (const std::optional<Suspicion> question = run_->PendingQuestion()) {
    // The timer goes on inside the box's message loop.
    asking_ = true;
    // One picture is named by the window already; with more to come the
    // answer may hold for the rest.
    const BatchRun::State state = run_->Snapshot();
    if (OnePicture() || state.index + 1 >= run_->FileCount()) {
      const bool write = AskToWriteAnyway(*question, OnePicture() ? std::u16string() : state.current);
      asking_ = false;
      run_->Answer(write);
      return;
    }
    const WriteAnswer answer = AskToWriteAnywayForTheRest(*question, state.current);
    asking_ = false;
    run_->Answer(answer.write, answer.forTheRest);
    return;
  }
  const BatchRun::State state = run_->Snapshot();
  if (state.finished) {
    Finish(state);
    return;
  }
  ShowProgress();
}

void BatchWindow::ShowProgress() {
  const BatchRun::State state = run_->Snapshot();
  if (state.totalBytes > 0) {
    controls_.bar->SetPosition(
        static_cast<int>(ScaleProgress(state.bytesDone, state.totalBytes, controls_.bar->Max())));
  }
  if (!run_->CancelRequested() && !state.current.empty()) {
    controls_.progress->SetCaption((Encrypting() ? u"正在加密（" : u"正在解密（") + DecimalText(state.index + 1) +
                                   u"/" + DecimalText(run_->FileCount()) + u"）：" + state.current);
  }
}

void BatchWindow::Finish(const BatchRun::State& state) {
  finished_ = true;
  KillTimer(form_.Handle(), kTimerId);
  const BatchSummary& summary = state.summary;
  if (closeWhenDone_) {
    form_.Close();
    return;
  }
  if (OnePicture() && !summary.cancelled) {
    FinishOne(summary);
    return;
  }
  controls_.bar->SetPosition(summary.cancelled ? controls_.bar->Position() : controls_.bar->Max());
  FinishList(summary);
}

void BatchWindow::FinishList(BatchSummary summary) {
  // The list turns into every file with what became of it, so that after a
  // cancel the user sees which changed; an unreadable folder counts as a
  // failure. A large picture alone keeps its progress and no list.
  std::vector<std::u16string> lines;
  for (const BatchFileOutcome& outcome : summary.outcomes) {
    lines.push_back(outcome.path + u"：" + BatchFileOutcomeText(outcome, Encrypting()));
  }
  for (const UnreadableFolder& folder : expanded_.unreadable) {
    lines.push_back(folder.path + u"：" + BatchFileOutcomeText({folder.path, BatchFileState::Failed, folder.reason},
                                                              Encrypting()));
    summary.failures.push_back({folder.path, folder.reason, false});
  }
  controls_.progress->SetCaption(BatchSummaryText(summary, Encrypting()));
  if (!largeSingle_) controls_.files->SetLines(lines);
  controls_.cancel->SetCaption(u"关闭(&C)");
  // Enter closes the summary too: the OK button is done with.
  controls_.ok->SetDefault(false);
  controls_.cancel->SetDefault(true);
  SetFocus(controls_.cancel->Handle());
}

void BatchWindow::FinishOne(const BatchSummary& summary) {
  if (summary.failures.empty()) {
    form_.Close();
    return;
  }
  // Not written: the entries again, to try another password or give up. A
  // suspicious result the user chose to keep needs no box; a failure shows
  // its reason as the program shows any error.
  controls_.progress->SetCaption(u"");
  controls_.bar->SetPosition(0);
  EnableEntry(true);
  run_.reset();
  const BatchFailure& failure = summary.failures.front();
  if (!failure.suspicious) {
    Application->MessageBox(failure.reason.c_str(), Application->Title().c_str(), MB_OK | MB_ICONERROR);
  }
  SetFocus(controls_.entries[0]->Handle());
}
