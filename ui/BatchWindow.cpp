#include "ui/BatchWindow.h"

#include <windows.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/controls/Application.h"
#include "platform/runtime/DecimalText.h"
#include "transform/PictureTransform.h"
#include "transform/ProgressScale.h"
#include "ui/PictureSelection.h"
#include "ui/SuspicionQuestion.h"
#include "ui/UnitPass.h"

namespace {
constexpr wchar_t kWindowProperty[] = L"VornikBatchWindow";
constexpr UINT_PTR kTimerId = 0x5642;
constexpr UINT kTickMs = 100;
// A single picture from this size on shows its progress.
constexpr std::uintmax_t kLargePicture = 32u << 20;
// Client heights at 96 DPI: the progress line and bar, then the file list.
constexpr int kHeightWithProgress = 296;
constexpr int kHeightWithList = 458;

bool Encrypting() { return CurrentPictureSelection().encrypt; }
}  // namespace

BatchWindow::BatchWindow(TFormPass& form) : form_(form) {}

BatchWindow::~BatchWindow() {
  if (form_.HandleAllocated()) {
    KillTimer(form_.Handle(), kTimerId);
    RemovePropW(form_.Handle(), kWindowProperty);
  }
}

void BatchWindow::Prepare() {
  Layout();
  SetPropW(form_.Handle(), kWindowProperty, this);
  SetTimer(form_.Handle(), kTimerId, kTickMs, &BatchWindow::Tick);
}

void BatchWindow::CloseSelection() {
  if (TakeSelectionArrivals(true)) Layout();
}

void BatchWindow::Layout() {
  const std::vector<std::u16string>& files = CurrentPictureSelection().files;
  // Pictures that join a large one make it a selection like any other.
  largeSingle_ = false;
  if (files.size() == 1) {
    std::error_code error;
    largeSingle_ = std::filesystem::file_size(std::filesystem::path(files.front()), error) >= kLargePicture && !error;
    return;
  }
  form_.Panel1->SetCaption((Encrypting() ? u"加密：" : u"解密：") + DecimalText(files.size()) + u" 个文件");
  form_.Panel1->SetHint(u"");
  form_.memFiles->SetLines(files);
  ShowWorkControls(true);
}

bool BatchWindow::UsesWorker() const { return CurrentPictureSelection().files.size() > 1 || largeSingle_; }

void BatchWindow::ShowWorkControls(bool showList) {
  form_.SetClientHeight(showList ? kHeightWithList : kHeightWithProgress);
  form_.lblProgress->SetVisible(true);
  form_.pbProgress->SetVisible(true);
  form_.memFiles->SetVisible(showList);
}

void BatchWindow::EnableEntry(bool enabled) {
  form_.lbePass->SetEnabled(enabled);
  form_.lbePass2->SetEnabled(enabled);
  form_.cbPass->SetEnabled(enabled);
  form_.Button1->SetEnabled(enabled);
}

void BatchWindow::Start(const std::u16string& password) {
  const PictureSelection& selection = CurrentPictureSelection();
  if (largeSingle_) ShowWorkControls(false);
  EnableEntry(false);
  form_.pbProgress->SetPosition(0);
  finished_ = false;
  run_ = std::make_unique<BatchRun>(selection.files, Encrypting(), password);
  SetTimer(form_.Handle(), kTimerId, kTickMs, &BatchWindow::Tick);
  // Cancel stays operable while the rest waits.
  if (GetFocus() == nullptr || !IsWindowEnabled(GetFocus())) SetFocus(form_.Button2->Handle());
  Update();
}

void BatchWindow::Cancel() {
  if (!Running()) return;
  run_->Cancel();
  form_.lblProgress->SetCaption(u"正在取消……");
}

void CALLBACK BatchWindow::Tick(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (auto* window = static_cast<BatchWindow*>(GetPropW(hwnd, kWindowProperty))) window->Update();
}

void BatchWindow::Update() {
  if (run_ == nullptr) {
    if (TakeSelectionArrivals(false)) Layout();
    return;
  }
  if (finished_ || asking_) return;
  if (const std::optional<Suspicion> question = run_->PendingQuestion()) {
    // The timer goes on inside the box's message loop.
    asking_ = true;
    // One large picture is named by the window already.
    const bool write = AskToWriteAnyway(*question, largeSingle_ ? std::u16string() : run_->Snapshot().current);
    asking_ = false;
    run_->Answer(write);
    return;
  }
  const BatchRun::State state = run_->Snapshot();
  if (state.finished) {
    Finish(state);
    return;
  }
  if (state.totalBytes > 0) {
    form_.pbProgress->SetPosition(
        static_cast<int>(ScaleProgress(state.bytesDone, state.totalBytes, form_.pbProgress->Max())));
  }
  if (!run_->CancelRequested() && !state.current.empty()) {
    form_.lblProgress->SetCaption((Encrypting() ? u"正在加密（" : u"正在解密（") + DecimalText(state.index + 1) +
                                  u"/" + DecimalText(run_->FileCount()) + u"）：" + state.current);
  }
}

void BatchWindow::Finish(const BatchRun::State& state) {
  finished_ = true;
  KillTimer(form_.Handle(), kTimerId);
  const BatchSummary& summary = state.summary;
  if (largeSingle_ && !summary.cancelled) {
    if (summary.failures.empty()) {
      form_.Close();
      return;
    }
    // As for a small picture: the reason in a box, the window kept.
    form_.lblProgress->SetCaption(u"");
    form_.pbProgress->SetPosition(0);
    EnableEntry(true);
    run_.reset();
    Application->MessageBox(summary.failures.front().reason.c_str(), Application->Title().c_str(),
                            MB_OK | MB_ICONERROR);
    return;
  }
  form_.pbProgress->SetPosition(summary.cancelled ? form_.pbProgress->Position() : form_.pbProgress->Max());
  form_.lblProgress->SetCaption(BatchSummaryText(summary, Encrypting()));
  // The list turns into the failures and their reasons.
  if (!largeSingle_ && !summary.failures.empty()) {
    std::vector<std::u16string> lines;
    for (const BatchFailure& failure : summary.failures) lines.push_back(failure.path + u"：" + failure.reason);
    form_.memFiles->SetLines(lines);
  }
  form_.Button2->SetCaption(u"关闭(&C)");
  SetFocus(form_.Button2->Handle());
}
