#pragma once
// Functions of the heavier system DLLs (common controls, COM, the shell,
// WIC) found when first called instead of when the program loads: an
// instance that only hands its picture over to the window already open never
// loads those DLLs. Under Wine loading them costs each process about 55 ms
// of CPU (measured), which the instances Explorer starts together with the
// first took from its window. Windows ships every one of them; should one be
// missing all the same, the call raises an Exception naming it.
#include <windows.h>

void* FindSystemFunction(const wchar_t* dll, const char* name);

template <typename Function>
Function* SystemFunction(const wchar_t* dll, const char* name) {
  return reinterpret_cast<Function*>(FindSystemFunction(dll, name));
}
