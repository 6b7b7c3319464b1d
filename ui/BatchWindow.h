#pragma once
// The password window's work, for one picture or many alike: the file list
// while more pictures join, the worker that transforms them, its progress,
// Cancel, and what the window does at the end. One small picture shows no
// progress and ends as the window always has: closed when written, a box
// and the entries again when not.
#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "transform/PictureLook.h"
#include "transform/FolderPictures.h"
#include "transform/BatchRun.h"
#include "ui/PictureSelection.h"

class FolderSkipCount;
class TButton;
class TCheckBox;
class TForm;
class TLabel;
class TMemo;
class TPanel;
class TProgressBar;
class TControl;

// The controls of the password window the work shows itself in.
struct BatchControls {
  TPanel* caption = nullptr;  // the mode and what is selected
  TLabel* progress = nullptr;
  TProgressBar* bar = nullptr;
  TMemo* files = nullptr;
  TButton* ok = nullptr;
  TButton* cancel = nullptr;
  TControl* entries[3] = {};  // disabled while the work runs
  TLabel* look = nullptr;     // what the pictures show before the password
  TCheckBox* subFolders = nullptr;  // "include subfolders", shown for a folder
  TControl* link = nullptr;         // beside the buttons, moved with them
};

class BatchWindow {
 public:
  // The worker's wake-up call to the window, so that a question or the end
  // is seen at once rather than at the next tick.
  static constexpr UINT kWakeMessage = WM_APP + 0x56;

  BatchWindow(TForm& form, const BatchControls& controls, GrowingSelection selection);
  ~BatchWindow();
  BatchWindow(const BatchWindow&) = delete;
  BatchWindow& operator=(const BatchWindow&) = delete;

  const PictureSelection& Selection() const { return selection_.Current(); }
  // A folder is among the selection: its pictures are listed, nothing is
  // asked about them, and the end lists what became of each.
  bool FolderMode() const { return folderMode_; }
  // The tick box for sub-folders changed: the folders are listed again.
  void SubFoldersChanged();
  // Takes the last pictures that joined and starts the worker; no more join
  // after this. The password is wiped once the key is made.
  void Start(std::u16string& password);
  bool Running() const { return run_ != nullptr && !finished_; }
  // Stops between pieces; the window stays to show what was done, except
  // for one small picture, whose window closes as it did before its work.
  void Cancel();
  // Brings the window up to date; the timer and the wake-up call land here.
  void Update();

 private:
  static void CALLBACK Tick(HWND hwnd, UINT, UINT_PTR, DWORD);
  bool Encrypting() const { return Selection().encrypt; }
  void Layout();
  void LayoutFolders();
  // One small picture alone: no progress, and the window ends as it always has.
  bool OnePicture() const { return !folderMode_ && expanded_.files.size() == 1; }
  void ShowProgress();
  void Finish(const BatchRun::State& state);
  void FinishOne(const BatchSummary& summary);
  void FinishList(BatchSummary summary);
  void ShowWorkControls(bool showList);
  void EnableEntry(bool enabled);
  void LookAtArrivals();
  std::u16string EarlyLookNamingText() const;
  void ShowLook();
  std::u16string ActionPrefix() const;
  std::u16string CountedFiles(size_t count) const;
  // A path as the list shows it: from the folder the caption names.
  std::u16string Listed(const std::u16string& path) const;

  TForm& form_;
  BatchControls controls_;
  GrowingSelection selection_;
  std::unique_ptr<BatchRun> run_;
  bool finished_ = false;
  bool largeSingle_ = false;
  bool asking_ = false;
  bool closeWhenDone_ = false;
  // The buttons' row and where the form put each.
  struct Placed {
    TControl* control = nullptr;
    int top = 0;
  };
  std::array<Placed, 3> bottomRow_{};
  // The last question one picture asked: after a likely wrong password the
  // entries are typed afresh.
  std::optional<Suspicion> asked_;
  // The pictures looked at before the password, and what they showed.
  std::set<std::u16string> looked_;
  EarlyLook look_;
  std::set<std::u16string> doubted_;  // those of them that look wrong
  // A folder's pictures that will be skipped, counted off the window's
  // thread until the work starts; and the line last shown.
  std::unique_ptr<FolderSkipCount> skipCount_;
  bool countSkips_ = true;
  std::u16string shownLook_;
  bool folderMode_ = false;
  // What the work goes through: the selection, its folders standing for
  // their pictures.
  ExpandedSelection expanded_;
  // The folder the list's paths start from, with its separator; empty when
  // the selection spans drives.
  std::u16string listFolder_;
};
