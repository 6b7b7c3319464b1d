#pragma once
// What the measuring hook, loaded into the program, hands the driver about
// each caption of a window: the room the control gives the text and the size
// the text needs in the control's own font. Both sides are built together,
// with the same bitness, so the layout is shared as it is.
#include <windows.h>

#include <string>

namespace caption_fit {
// Sent to the form; the hook answers it on the form's own thread.
constexpr wchar_t kMessageName[] = L"VornikDriverMeasureCaptions";
constexpr char kHookExport[] = "MeasureCaptionsHook";
constexpr wchar_t kHookModule[] = L"vornik-driver-fit.dll";
constexpr int kMaxRecords = 200;
constexpr int kTextCapacity = 400;

struct Record {
  HWND control;
  wchar_t className[48];
  // The caption as measured; for a header or list item, that item's text.
  wchar_t text[kTextCapacity];
  // "" for the control's own caption, else e.g. "column 2" or "item 1".
  wchar_t part[24];
  // Why the text was not measured; empty when it was.
  wchar_t skipped[80];
  int neededWidth, neededHeight;
  int roomWidth, roomHeight;
};

struct Block {
  LONG done;   // set by the hook once the records are complete
  LONG count;  // records filled
  LONG dpi;    // the DPI the program's window sees
  Record records[kMaxRecords];
};

// The shared memory of one measurement, named after the driver's process.
inline std::wstring MappingName(DWORD driverProcessId) {
  return L"Local\\VornikDriverCaptionFit." + std::to_wstring(driverProcessId);
}
}  // namespace caption_fit
