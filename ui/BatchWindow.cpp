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
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Memo.h"
#include "platform/controls/Panel.h"
#include "platform/controls/ProgressBar.h"
#include "text/UserTexts.h"
#include "transform/DistinctPictures.h"
#include "transform/ProgressScale.h"
#include "transform/SubFolderPictures.h"
#include "ui/FolderSkipCount.h"
#include "ui/SuspicionQuestion.h"

namespace {
constexpr wchar_t kWindowProperty[] = L"VornikBatchWindow";
constexpr UINT_PTR kTimerId = 0x5642;
constexpr UINT kTickMs = 100;
// A single picture from this size on shows its progress; a smaller one is
// done before a bar would be seen.
constexpr std::uintmax_t kLargePicture = 32u << 20;
// At 96 DPI: the progress line, bar and file list go where the buttons
// were, and the buttons (with the guide's link) move below them, so the list
// is read before the button that closes the window.
constexpr int kWorkTop = 256;
constexpr int kBarOffset = 22;
constexpr int kListOffset = 46;
constexpr int kListHeight = 148;
constexpr int kGapBelowWork = 12;
constexpr int kMarginBelowButtons = 12;

// The folder the listed paths are shown in, with its trailing separator:
// one folder selected alone is itself; otherwise the deepest folder that
// holds every selected item, as Explorer's selections come from one folder.
std::u16string ListFolder(const std::vector<std::u16string>& selected, bool folderMode) {
  if (selected.empty()) return {};
  if (folderMode && selected.size() == 1) {
    const std::u16string& folder = selected.front();
    return folder.empty() || folder.back() == u'\\' || folder.back() == u'/' ? folder : folder + u'\\';
  }
  const std::u16string& first = selected.front();
  std::u16string common = first.substr(0, first.find_last_of(u"\\/") + 1);
  for (const std::u16string& path : selected) {
    while (!common.empty() && path.compare(0, common.size(), common) != 0) {
      const size_t cut = common.size() < 2 ? std::u16string::npos : common.find_last_of(u"\\/", common.size() - 2);
      common.erase(cut == std::u16string::npos ? 0 : cut + 1);
    }
  }
  return common;
}

std::u16string WithoutSeparator(const std::u16string& folder) {
  return folder.size() > 1 && (folder.back() == u'\\' || folder.back() == u'/') && folder[folder.size() - 2] != u':'
             ? folder.substr(0, folder.size() - 1)
             : folder;
}
}  // namespace

BatchWindow::BatchWindow(TForm& form, const BatchControls& controls, GrowingSelection selection)
    : form_(form), controls_(controls), selection_(std::move(selection)) {
  // Where the form put them, before the work's lines push them down.
  TControl* row[] = {controls_.ok, controls_.cancel, controls_.link};
  for (size_t i = 0; i < bottomRow_.size(); ++i) bottomRow_[i] = {row[i], row[i] != nullptr ? row[i]->Top() : 0};
  selection_.TakeArrivals(false);
  Layout();
  SetPropW(form_.Handle(), kWindowProperty, this);
  SetTimer(form_.Handle(), kTimerId, kTickMs, &BatchWindow::Tick);
}

BatchWindow::~BatchWindow() {
  // The worker is stopped first: its wake-up call must not find the window
  // half gone.
  run_.reset();
  skipCount_.reset();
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
  // A folder's pictures are looked at on a thread of their own.
  if (!expanded_.fromFolders.empty() && countSkips_) {
    if (skipCount_ == nullptr) {
      const HWND window = form_.Handle();
      skipCount_ = std::make_unique<FolderSkipCount>(Encrypting(),
                                                     [window] { PostMessageW(window, kWakeMessage, 0, 0); });
    }
    skipCount_->Look(expanded_.fromFolders);
  }
  const EarlyLook arrivals = LookBeforePassword(arrived, Encrypting());
  if (arrivals.count == 0 && arrivals.readOnly == 0) {
    ShowLook();
    return;
  }
  if (arrivals.count > 0) look_.suspicion = arrivals.suspicion;
  look_.count += arrivals.count;
  look_.readOnly += arrivals.readOnly;
  if (arrivals.count > 0) {
    for (const std::u16string& file : arrived) {
      if (LookBeforePassword(file, Encrypting()) != Suspicion::None) doubted_.insert(file);
    }
  }
  ShowLook();
}

// Among several pictures the line says which look wrong: the first two in
// the list's order, then "and others"; one of them is counted, not "this picture".
std::u16string BatchWindow::EarlyLookNamingText() const {
  std::u16string text = EarlyLookText(look_);
  const std::vector<std::u16string>& files = Selection().files;
  if (files.size() < 2 || look_.count == 0 || look_.readOnly != 0) return text;
  if (look_.count == 1) {
    text = Words(look_.suspicion == Suspicion::LooksPlain ? Text::OnePictureLooksPlain : Text::OnePictureLooksEncrypted);
  }
  std::u16string names;
  size_t named = 0;
  for (const std::u16string& file : files) {
    if (doubted_.count(file) == 0) continue;
    if (++named > 2) {
      names = Say<Text::NamesAndMore>(names);
      break;
    }
    if (!names.empty()) names += Words(Text::NameSeparator);
    names += file.substr(file.find_last_of(u"\\/") + 1);
  }
  return names.empty() ? text : Say<Text::LookNamedPictures>(text, names);
}

// The line above the password: what the pictures show, then how many of a
// folder's pictures will be skipped, once all of them have been looked at.
void BatchWindow::ShowLook() {
  if (controls_.look == nullptr) return;
  std::u16string text = EarlyLookNamingText();
  const std::optional<size_t> skips =
      skipCount_ != nullptr ? skipCount_->Skips(expanded_.fromFolders) : std::nullopt;
  if (skips && *skips > 0) {
    std::u16string said;
    if (Encrypting()) {
      said = *skips == 1 ? Say<Text::FolderSkipEncrypted>() : Say<Text::FolderSkipsEncrypted>(*skips);
    } else {
      said = *skips == 1 ? Say<Text::FolderSkipPlain>() : Say<Text::FolderSkipsPlain>(*skips);
    }
    text = text.empty() ? said : Say<Text::LookAndSkips>(text, said);
  }
  if (text != shownLook_) controls_.look->SetCaption(text);
  shownLook_ = text;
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
    controls_.caption->SetPathCaption(ActionPrefix(), path);
    controls_.caption->SetHint(path);
    std::error_code error;
    largeSingle_ = std::filesystem::file_size(std::filesystem::path(path), error) >= kLargePicture && !error;
    return;
  }
  listFolder_ = ListFolder(files, false);
  controls_.caption->SetCaption(ActionPrefix() + CountedFiles(files.size()));
  controls_.caption->SetHint(WithoutSeparator(listFolder_));
  std::vector<std::u16string> lines;
  for (const std::u16string& file : files) lines.push_back(Listed(file));
  controls_.files->SetLines(lines);
  ShowWorkControls(true);
}

void BatchWindow::LayoutFolders() {
  const std::vector<std::u16string>& selected = Selection().files;
  listFolder_ = ListFolder(selected, true);
  const std::u16string what = selected.size() == 1 ? selected.front() : CountedFiles(selected.size());
  controls_.caption->SetCaption(ActionPrefix() + what);
  controls_.caption->SetHint(selected.size() == 1 ? what : WithoutSeparator(listFolder_));
  controls_.subFolders->SetVisible(true);
  std::vector<std::u16string> lines;
  for (const std::u16string& file : expanded_.files) lines.push_back(Listed(file));
  for (const UnreadableFolder& folder : expanded_.unreadable) {
    lines.push_back(Say<Text::BatchListLine>(Listed(folder.path), folder.reason));
  }
  controls_.files->SetLines(lines);
  ShowWorkControls(true);
  // Nothing to do says so and takes no password; pictures only in the
  // sub-folders are counted and the tick box that includes them named.
  const bool none = expanded_.files.empty();
  std::u16string caption = none ? Say<Text::FolderWithoutPictures>() : u"";
  if (none && !controls_.subFolders->Checked()) {
    size_t below = 0;
    for (const std::u16string& path : selected) below += IsFolder(path) ? PicturesInSubFolders(path) : 0;
    if (below > 0) caption = Say<Text::BatchPicturesInSubFolders>(caption, below);
  }
  controls_.progress->SetCaption(caption);
  controls_.ok->SetEnabled(!none);
}

std::u16string BatchWindow::ActionPrefix() const {
  return std::u16string(Words(Encrypting() ? Text::BatchEncryptPrefix : Text::BatchDecryptPrefix));
}

// "N files", and the folder they are in when they share one.
std::u16string BatchWindow::CountedFiles(size_t count) const {
  const std::u16string files = Say<Text::BatchFileCount>(count);
  return listFolder_.empty() ? files : Say<Text::BatchInFolder>(files, WithoutSeparator(listFolder_));
}

std::u16string BatchWindow::Listed(const std::u16string& path) const {
  const bool inside = !listFolder_.empty() && path.size() > listFolder_.size() &&
                      path.compare(0, listFolder_.size(), listFolder_) == 0;
  return inside ? path.substr(listFolder_.size()) : path;
}

void BatchWindow::SubFoldersChanged() {
  if (run_ == nullptr && folderMode_) Layout();
}

void BatchWindow::ShowWorkControls(bool showList) {
  TControl* progress = controls_.progress;
  TControl* bar = controls_.bar;
  TControl* files = controls_.files;
  progress->SetBounds(progress->Left(), kWorkTop, progress->Width(), progress->Height());
  bar->SetBounds(bar->Left(), kWorkTop + kBarOffset, bar->Width(), bar->Height());
  files->SetBounds(files->Left(), kWorkTop + kListOffset, files->Width(), kListHeight);
  const int workBottom = showList ? kWorkTop + kListOffset + kListHeight : kWorkTop + kBarOffset + bar->Height();
  const int shift = workBottom + kGapBelowWork - kWorkTop;
  int bottom = 0;
  for (size_t i = 0; i < bottomRow_.size(); ++i) {
    TControl* control = bottomRow_[i].control;
    if (control == nullptr) continue;
    control->SetBounds(control->Left(), bottomRow_[i].top + shift, control->Width(), control->Height());
    bottom = std::max(bottom, bottomRow_[i].top + shift + control->Height());
  }
  form_.SetClientHeight(bottom + kMarginBelowButtons);
  controls_.progress->SetVisible(true);
  controls_.bar->SetVisible(true);
  controls_.files->SetVisible(showList);
}

void BatchWindow::EnableEntry(bool enabled) {
  for (TControl* entry : controls_.entries) entry->SetEnabled(enabled);
  controls_.ok->SetEnabled(enabled);
  controls_.subFolders->SetEnabled(enabled);
}

void BatchWindow::Start(std::u16string& password) {
  // The work tells each picture's fate itself; the count's reads would only
  // slow it.
  countSkips_ = false;
  skipCount_.reset();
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
  controls_.progress->SetCaption(Say<Text::BatchCancelling>());
}

void CALLBACK BatchWindow::Tick(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (auto* window = static_cast<BatchWindow*>(GetPropW(hwnd, kWindowProperty))) window->Update();
}

void BatchWindow::Update() {
  if (run_ == nullptr) {
    if (selection_.TakeArrivals(false)) {
      Layout();
    } else {
      ShowLook();
    }
    return;
  }
  if (finished_ || asking_) return;
  if (const std::optional<DoubtQuestion> question = run_->PendingQuestion()) {
    // The timer goes on inside the box's message loop.
    asking_ = true;
    // One picture is named by the window already.
    asked_ = question->suspicion;
    const DoubtAnswer answer = AskToWriteAnyway(*question, OnePicture() ? std::u16string() : question->path);
    asking_ = false;
    run_->Answer(answer);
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
    const size_t place = state.index + 1;
    controls_.progress->SetCaption(Encrypting() ? Say<Text::BatchEncrypting>(place, run_->FileCount(), state.current)
                                                : Say<Text::BatchDecrypting>(place, run_->FileCount(), state.current));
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
    lines.push_back(Say<Text::BatchListLine>(Listed(outcome.path), BatchFileOutcomeText(outcome, Encrypting())));
  }
  for (const UnreadableFolder& folder : expanded_.unreadable) {
    lines.push_back(Say<Text::BatchListLine>(
        Listed(folder.path), BatchFileOutcomeText({folder.path, BatchFileState::Failed, folder.reason}, Encrypting())));
    summary.failures.push_back({folder.path, folder.reason, false});
  }
  controls_.progress->SetCaption(BatchSummaryText(summary, Encrypting()));
  if (!largeSingle_) controls_.files->SetLines(lines);
  controls_.cancel->SetCaption(Say<Text::BatchClose>());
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
  // After "No" to a likely wrong password the right one is typed into empty
  // entries: with the text hidden, typing into the old one mixes the two.
  if (failure.suspicious && asked_ == Suspicion::ResultScrambled) {
    for (TControl* entry : {controls_.entries[0], controls_.entries[1]}) {
      if (auto* edit = dynamic_cast<TLabeledEdit*>(entry)) edit->SetText(u"");
    }
  }
  asked_.reset();
  SetFocus(controls_.entries[0]->Handle());
}
