#pragma once
// Finding the program's windows from outside: forms and controls by the
// "ComponentName" property the program sets on them, message boxes by class.
// Nothing here sends a message, so a hung program cannot block a look-up.
#include <windows.h>

#include <string>
#include <vector>

// The name stored in the window's "ComponentName" property; empty without one.
std::wstring ComponentNameOf(HWND window);
std::wstring ClassNameOf(HWND window);

std::vector<HWND> VisibleTopLevelWindows(DWORD processId);
std::vector<HWND> VisibleFormsNamed(DWORD processId, const std::wstring& name);
// Every descendant of the form with that name, however deeply nested.
std::vector<HWND> ControlsNamed(HWND form, const std::wstring& name);

// A standard message box: a #32770 dialog with the text static 0xFFFF.
bool IsMessageBox(HWND window);
HWND VisibleMessageBox(DWORD processId);
HWND MessageBoxTextControl(HWND box);
// The check box of a task dialog ("do the same for the rest"), or null.
HWND VerificationCheckBox(HWND box);

// True while the window or one of its descendants has an area left to paint.
bool HasPendingPaint(HWND window);

// Class, component name and title, for reports.
std::wstring DescribeWindow(HWND window);
