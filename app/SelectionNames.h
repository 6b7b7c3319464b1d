#pragma once
// The names under which the instances of one user's session and mode find
// each other to share a selection: the mutex the gathering instance holds
// and the pipe it listens on, both private to that user.
#include <windows.h>

#include <string>

struct SelectionNames {
  std::wstring mutex;
  std::wstring pipe;
  std::wstring user;  // string SID; empty when the process's user is unknown
};

SelectionNames SelectionNamesFor(bool encrypt);

// The user of a process, as a string SID; empty when unknown.
std::wstring UserOfProcess(HANDLE process);
std::wstring UserOfProcessId(DWORD processId);
