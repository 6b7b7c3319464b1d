#pragma once
// Runs the steps of a driver script against the program it starts, reports
// every step, and stops at the first one that does not hold.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptSteps.h"
#include "TargetProcess.h"

class ScriptRunner {
 public:
  // The name heads every report line and names the failure screenshots.
  explicit ScriptRunner(std::wstring scriptName);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // True when every step held and the script ended the program itself.
  bool Run(const std::vector<Step>& steps);

 private:
  // Throws StepFailure; returns a note for the "ok" line, often empty.
  std::wstring RunStep(const Step& step);
  void ReportFailure(const std::wstring& where, const std::wstring& message);
  void KeepScreenshot(const std::wstring& suffix);
  std::wstring ProgramState() const;
  // Waits (bounded) until the program's windows have nothing left to paint,
  // so a screenshot shows them whole.
  void LetProgramPaint() const;

  DWORD ProcessId() const;
  HWND CurrentForm() const;
  HWND Control(const std::wstring& name) const;
  // A control the user could operate: shown, and enabled up to its form.
  HWND OperableControl(const std::wstring& name) const;
  // The step's list view, after checking that its item index exists.
  HWND ListView(const Step& step) const;
  DWORD TimeoutOf(const Step& step) const;

  std::wstring Start(const Step& step);
  // A helper beside the program: started, awaited, its exit code compared.
  std::wstring RunHelper(const Step& step);
  // Marker files a test's other processes look for, made and removed by the
  // driver itself: no program is started at the moment they matter.
  std::wstring MakeFile(const Step& step);
  std::wstring RemoveFile(const Step& step);
  std::wstring Window(const Step& step);
  std::wstring ExpectVisible(const Step& step);
  std::wstring ExpectGone(const Step& step);
  std::wstring SetText(const Step& step);
  std::wstring ExpectText(const Step& step);
  std::wstring Click(const Step& step);
  std::wstring ClickStatic(const Step& step);
  std::wstring Check(const Step& step);
  std::wstring ExpectChecked(const Step& step);
  std::wstring ExpectShown(const Step& step);
  std::wstring ExpectBelow(const Step& step);
  std::wstring ExpectPasswordChar(const Step& step);
  std::wstring Box(const Step& step);
  std::wstring Answer(const Step& step);
  std::wstring Choose(const Step& step);
  HWND AwaitBox(const Step& step, bool firstLineOnly);
  void PressAndAwaitClose(HWND box, int button);
  std::wstring NoBox(const Step& step);
  std::wstring BoxShot(const Step& step);
  std::wstring ListCount(const Step& step);
  std::wstring ListChecked(const Step& step);
  std::wstring ListCheck(const Step& step);
  std::wstring ListText(const Step& step);
  std::wstring Exit(const Step& step);
  std::wstring Kill();
  std::wstring StartMany(const Step& step);
  std::wstring Attach(const Step& step);
  std::wstring AttachWhere(const Step& step);
  // Makes the group's first form that passes `wanted` the current one.
  template <typename Wanted>
  std::wstring AttachTo(const Step& step, Wanted wanted);
  std::wstring FormCount(const Step& step);
  std::wstring ExitOthers(const Step& step);
  std::wstring AwaitText(const Step& step);
  std::wstring AwaitProgress(const Step& step);
  std::wstring ExpectLine(const Step& step);
  std::wstring LineCount(const Step& step);
  bool OthersRunning() const;
  std::wstring TypeText(const Step& step);
  std::wstring ExpectFocus(const Step& step);
  std::wstring AccessKey(const Step& step);
  std::wstring PressKey(const Step& step);
  std::wstring ExpectColour(const Step& step);
  std::wstring ExpectTitle(const Step& step);
  std::wstring AwaitTitle(const Step& step);
  std::wstring Wheel(const Step& step);
  std::wstring DoubleClick();
  std::wstring ExpectFullscreen(const Step& step);
  std::wstring ExpectCentred(const Step& step);
  // Every caption of the current form fits the room its control gives it.
  std::wstring Fits(const Step& step);
  // The window of the program's that has the keyboard focus; fails if none.
  HWND FocusedWindow() const;

  std::wstring scriptName_;
  TargetProcess process_;
  // Started together by startmany, as Explorer starts one per picture.
  std::vector<std::unique_ptr<TargetProcess>> group_;
  HWND form_ = nullptr;
  std::wstring formName_;
  DWORD timeoutMs_;
  // Where programs start; empty for the driver's own current folder.
  std::wstring startFolder_;
};
