#include "CaptionFit.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "CaptionFitRecords.h"
#include "ScriptLine.h"
#include "StepFailure.h"
#include "WindowLookup.h"
#include "WindowMessages.h"

namespace {
using caption_fit::Block;
using caption_fit::Record;

std::wstring ErrorText(const wchar_t* what) { return std::wstring(what) + L": error " + std::to_wstring(GetLastError()); }

// The hook DLL lies beside the driver; it is loaded once, and loaded into
// the program by the system when the hook is set.
HOOKPROC HookProcedure(HMODULE& module) {
  static HMODULE loaded = nullptr;
  static HOOKPROC procedure = nullptr;
  if (loaded == nullptr) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length < path.size()) {
        path.resize(length);
        break;
      }
      path.resize(path.size() * 2);
    }
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + caption_fit::kHookModule;
    loaded = LoadLibraryW(path.c_str());
    if (loaded == nullptr) throw StepFailure(ErrorText((L"cannot load " + path).c_str()));
    procedure = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(loaded, caption_fit::kHookExport)));
    if (procedure == nullptr) throw StepFailure(ErrorText(L"the measuring DLL has no hook procedure"));
  }
  module = loaded;
  return procedure;
}

struct MappingCloser {
  void operator()(void* view) const { UnmapViewOfFile(view); }
};

std::wstring SizeText(int width, int height) { return std::to_wstring(width) + L"\u00d7" + std::to_wstring(height); }

std::wstring Describe(const Record& record) {
  std::wstring text = record.className;
  const std::wstring name = ComponentNameOf(record.control);
  if (!name.empty()) text += L" " + name;
  if (record.part[0] != L'\0') text += L" " + std::wstring(record.part);
  return text + L" " + Quoted(record.text);
}
}  // namespace

CaptionFitResult MeasureCaptions(HWND form, const std::vector<std::wstring>& shortened, DWORD timeoutMs) {
  for (const std::wstring& name : shortened) {
    if (ControlsNamed(form, name).empty()) throw StepFailure(L"no control named " + Quoted(name) + L" on the form");
  }
  HMODULE module = nullptr;
  const HOOKPROC procedure = HookProcedure(module);

  const std::wstring mappingName = caption_fit::MappingName(GetCurrentProcessId());
  HANDLE mapping =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Block), mappingName.c_str());
  if (mapping == nullptr) throw StepFailure(ErrorText(L"cannot make the shared memory"));
  const std::unique_ptr<void, decltype(&CloseHandle)> mappingHandle(mapping, &CloseHandle);
  const std::unique_ptr<void, MappingCloser> view(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Block)));
  if (!view) throw StepFailure(ErrorText(L"cannot map the shared memory"));
  auto* block = static_cast<Block*>(view.get());
  block->done = 0;
  block->count = 0;

  const DWORD thread = GetWindowThreadProcessId(form, nullptr);
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, procedure, module, thread);
  if (hook == nullptr) throw StepFailure(ErrorText(L"cannot hook the program's window thread"));
  try {
    SendBounded(form, RegisterWindowMessageW(caption_fit::kMessageName), GetCurrentProcessId(), 0, timeoutMs,
                L"the measuring message");
  } catch (...) {
    UnhookWindowsHookEx(hook);
    throw;
  }
  UnhookWindowsHookEx(hook);
  if (InterlockedCompareExchange(&block->done, 0, 0) != 1) {
    throw StepFailure(L"the measuring hook did not run in the program");
  }

  CaptionFitResult result;
  result.dpi = block->dpi;
  int leastSpare = INT_MAX;
  for (LONG i = 0; i < std::min<LONG>(block->count, caption_fit::kMaxRecords); ++i) {
    const Record& record = block->records[i];
    const std::wstring name = ComponentNameOf(record.control);
    if (std::find(shortened.begin(), shortened.end(), name) != shortened.end()) {
      result.notMeasured.push_back(name + L" (shortened on purpose, as the script says)");
    } else if (record.skipped[0] != L'\0') {
      result.notMeasured.push_back(Describe(record) + L" (" + record.skipped + L")");
    } else if (record.neededWidth > record.roomWidth || record.neededHeight > record.roomHeight) {
      result.misfits.push_back(Describe(record) + L" needs " + SizeText(record.neededWidth, record.neededHeight) +
                               L", has " + SizeText(record.roomWidth, record.roomHeight));
    } else {
      ++result.fitted;
      const int spare = std::min(record.roomWidth - record.neededWidth, record.roomHeight - record.neededHeight);
      if (spare < leastSpare) {
        leastSpare = spare;
        result.tightest = Describe(record) + L" needs " + SizeText(record.neededWidth, record.neededHeight) +
                          L" of " + SizeText(record.roomWidth, record.roomHeight);
      }
    }
  }
  return result;
}
