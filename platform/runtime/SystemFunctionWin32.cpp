#include "platform/runtime/SystemFunction.h"

#include <string>

#include "platform/runtime/Exceptions.h"
#include "text/UserTexts.h"

void* FindSystemFunction(const wchar_t* dll, const char* name) {
  // The process's activation context (its manifest) applies here as at
  // load time: comctl32 is version 6.
  HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) module = LoadLibraryW(dll);  // before KB2533623
  void* found = module != nullptr ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
  if (found == nullptr) {
    std::u16string function;
    for (const char* c = name; *c != 0; ++c) function += static_cast<char16_t>(*c);
    throw Exception(Say<Text::SystemFunctionMissing>(reinterpret_cast<const char16_t*>(dll), function));
  }
  return found;
}
