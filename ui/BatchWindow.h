#pragma once
// The password window's part for many pictures, or for one large enough to
// take noticeable time: the file list, the progress while the worker runs,
// Cancel, and the summary at the end.
#include <windows.h>

#include <memory>
#include <string>

#include "ui/BatchRun.h"

class TFormPass;

class BatchWindow {
 public:
  explicit BatchWindow(TFormPass& form);
  ~BatchWindow();
  BatchWindow(const BatchWindow&) = delete;
  BatchWindow& operator=(const BatchWindow&) = delete;

  // Lays the window out for the selection, and keeps it up to date while
  // more pictures join; a single small picture keeps the plain layout.
  void Prepare();
  // Takes the last pictures that joined; no more join after this.
  void CloseSelection();
  // True when the work goes to the worker rather than run at once.
  bool UsesWorker() const;
  void Start(const std::u16string& password);
  bool Running() const { return run_ != nullptr && !finished_; }
  // Stops between pieces; the window stays to show what was done.
  void Cancel();

 private:
  static void CALLBACK Tick(HWND hwnd, UINT, UINT_PTR, DWORD);
  void Layout();
  void Update();
  void Finish(const BatchRun::State& state);
  void ShowWorkControls(bool showList);
  void EnableEntry(bool enabled);

  TFormPass& form_;
  std::unique_ptr<BatchRun> run_;
  bool finished_ = false;
  bool largeSingle_ = false;
  bool asking_ = false;
};
