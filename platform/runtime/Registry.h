#pragma once
// Keys and default values of the registry, the few operations the program
// needs. Keys are opened with full access; writing is lazy (no flush).
#include <windows.h>

#include <string>

#include "platform/runtime/Exceptions.h"

class ERegistryException : public Exception {
  using Exception::Exception;
};

class TRegistry {
 public:
  // Root key HKEY_CURRENT_USER until RootKey is set.
  TRegistry();
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY root);

  // Opens the path below the root key (or below the current key, when one is
  // open), creating every missing key; it becomes the current key. True
  // exactly when the system call succeeds.
  bool OpenKey(const std::u16string& path, bool canCreate);
  // Writes a string value of the current key; an empty name is the default
  // value. Throws ERegistryException "Failed to set data for '<name>'".
  void WriteString(const std::u16string& name, const std::u16string& value);
  // Deletes a value of the current key; true when it was there and is gone.
  bool DeleteValue(const std::u16string& name);
  void CloseKey();
  // True when the path can be opened for reading.
  bool KeyExists(const std::u16string& path);
  // Deletes the key with all its sub-keys, deepest first. True when the key
  // itself was deleted.
  bool DeleteKey(const std::u16string& path);

 private:
  HKEY BaseKey() const { return current_ != nullptr ? current_ : root_; }

  HKEY root_ = HKEY_CURRENT_USER;
  HKEY current_ = nullptr;
};
