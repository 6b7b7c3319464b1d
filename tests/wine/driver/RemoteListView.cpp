#include "RemoteListView.h"

#include <commctrl.h>

#include <vector>

#include "StepFailure.h"
#include "WindowMessages.h"

namespace {
constexpr int kTextCapacity = 1024;

// Committed memory in the list view's process, freed with the object.
class RemoteMemory {
 public:
  RemoteMemory(HANDLE process, size_t size)
      : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
    if (address_ == nullptr) {
      throw StepFailure(L"cannot allocate memory in the program: error " + std::to_wstring(GetLastError()));
    }
  }
  ~RemoteMemory() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  void* At(size_t offset) const { return static_cast<char*>(address_) + offset; }
  void Write(size_t offset, const void* data, size_t size) const {
    SIZE_T done = 0;
    if (!WriteProcessMemory(process_, At(offset), data, size, &done) || done != size) {
      throw StepFailure(L"cannot write the program's memory: error " + std::to_wstring(GetLastError()));
    }
  }
  void Read(size_t offset, void* data, size_t size) const {
    SIZE_T done = 0;
    if (!ReadProcessMemory(process_, At(offset), data, size, &done) || done != size) {
      throw StepFailure(L"cannot read the program's memory: error " + std::to_wstring(GetLastError()));
    }
  }

 private:
  HANDLE process_;
  void* address_;
};
}  // namespace

int ListItemCount(HWND list, DWORD timeoutMs) {
  return static_cast<int>(SendBounded(list, LVM_GETITEMCOUNT, 0, 0, timeoutMs, L"LVM_GETITEMCOUNT"));
}

unsigned ListStateImage(HWND list, int index, DWORD timeoutMs) {
  const LRESULT state = SendBounded(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK,
                                    timeoutMs, L"LVM_GETITEMSTATE");
  return (static_cast<unsigned>(state) & LVIS_STATEIMAGEMASK) >> 12;
}

void SetListItemTicked(HWND list, HANDLE owner, int index, bool ticked, DWORD timeoutMs) {
  LVITEMW item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(ticked ? 2u : 1u);
  RemoteMemory memory(owner, sizeof item);
  memory.Write(0, &item, sizeof item);
  if (!SendBounded(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(memory.At(0)),
                   timeoutMs, L"LVM_SETITEMSTATE")) {
    throw StepFailure(L"the list view refused LVM_SETITEMSTATE");
  }
}

std::wstring ListItemText(HWND list, HANDLE owner, int index, DWORD timeoutMs) {
  const size_t textOffset = sizeof(LVITEMW);
  RemoteMemory memory(owner, textOffset + kTextCapacity * sizeof(wchar_t));
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = static_cast<LPWSTR>(memory.At(textOffset));
  item.cchTextMax = kTextCapacity;
  memory.Write(0, &item, sizeof item);
  const LRESULT length = SendBounded(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(memory.At(0)), timeoutMs, L"LVM_GETITEMTEXTW");
  if (length <= 0) return {};
  std::vector<wchar_t> text(static_cast<size_t>(length));
  memory.Read(textOffset, text.data(), text.size() * sizeof(wchar_t));
  return std::wstring(text.data(), text.size());
}
