#include <vector>

#include "platform/runtime/Registry.h"
#include "platform/runtime/WideText.h"
#include "text/UserTexts.h"

TRegistry::TRegistry() = default;

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root) {
  CloseKey();
  root_ = root;
}

bool TRegistry::OpenKey(const std::u16string& path, bool canCreate) {
  HKEY key = nullptr;
  LONG result;
  if (canCreate) {
    result = RegCreateKeyExW(BaseKey(), WideText(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr);
  } else {
    result = RegOpenKeyExW(BaseKey(), WideText(path), 0, KEY_ALL_ACCESS, &key);
  }
  if (result != ERROR_SUCCESS) return false;
  CloseKey();
  current_ = key;
  return true;
}

void TRegistry::WriteString(const std::u16string& name, const std::u16string& value) {
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
  const LONG result = current_ == nullptr
                          ? ERROR_INVALID_HANDLE
                          : RegSetValueExW(current_, WideText(name), 0, REG_SZ,
                                           reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  if (result != ERROR_SUCCESS) {
    throw ERegistryException(Say<Text::CannotWriteRegistryValue>(name));
  }
}

bool TRegistry::DeleteValue(const std::u16string& name) {
  return current_ != nullptr && RegDeleteValueW(current_, WideText(name)) == ERROR_SUCCESS;
}

void TRegistry::CloseKey() {
  if (current_ != nullptr) RegCloseKey(current_);
  current_ = nullptr;
}

bool TRegistry::KeyExists(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(BaseKey(), WideText(path), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool TRegistry::DeleteKey(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(BaseKey(), WideText(path), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    // Names first: deleting while enumerating would shift the indexes.
    std::vector<std::u16string> children;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
      DWORD length = 256;
      if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS) {
        break;
      }
      children.push_back(FromWide(name, length));
    }
    RegCloseKey(key);
    for (const std::u16string& child : children) DeleteKey(path + u"\\" + child);
  }
  return RegDeleteKeyW(BaseKey(), WideText(path)) == ERROR_SUCCESS;
}
