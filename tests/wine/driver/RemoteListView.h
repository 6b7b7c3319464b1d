#pragma once
// A list view in another process. Item counts and states come back in the
// message result; item structures and texts must live in the owner's memory.
#include <windows.h>

#include <string>

int ListItemCount(HWND list, DWORD timeoutMs);
// The item's state image: 0 no tick box, 1 unticked, 2 ticked.
unsigned ListStateImage(HWND list, int index, DWORD timeoutMs);
void SetListItemTicked(HWND list, HANDLE owner, int index, bool ticked, DWORD timeoutMs);
std::wstring ListItemText(HWND list, HANDLE owner, int index, DWORD timeoutMs);
