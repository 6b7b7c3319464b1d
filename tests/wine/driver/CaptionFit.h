#pragma once
// The driver's side of the caption check: hooks the measuring DLL into the
// program's window thread, has it measure every caption of a form, and
// sorts the results.
#include <windows.h>

#include <string>
#include <vector>

struct CaptionFitResult {
  int dpi = 0;                            // as the program's window sees it
  int fitted = 0;                         // captions measured that fit
  std::vector<std::wstring> misfits;      // class, name, text, needed vs room
  std::vector<std::wstring> notMeasured;  // name and why
  std::wstring tightest;                  // the fitting caption with the least room to spare
};

// `shortened`: component names of controls whose captions are meant to be
// shortened (paths); each must exist on the form. Throws StepFailure when
// the measurement cannot be made.
CaptionFitResult MeasureCaptions(HWND form, const std::vector<std::wstring>& shortened, DWORD timeoutMs);
