#include "shell/VerbRegistration.h"

#include <shlobj.h>

#include "platform/runtime/Registry.h"
#include "transform/PictureKinds.h"

namespace {
constexpr char16_t kEncryptVerb[] = u"\\shell\\Vornik加密";
constexpr char16_t kDecryptVerb[] = u"\\shell\\Vornik解密";
constexpr char16_t kCommand[] = u"\\command";
// Explorer hides a plain command verb for a selection of more than 15 files
// unless the verb takes them one process each.
constexpr char16_t kMultiSelectModel[] = u"MultiSelectModel";
constexpr char16_t kOneProcessEach[] = u"Player";

std::u16string FileClassOf(const VerbChoice& choice) { return choice.caption + u"file"; }

std::u16string SystemClassOf(const VerbChoice& choice) {
  const PictureKind* kind = FindPictureKindByCaption(choice.caption);
  return kind != nullptr ? std::u16string(kind->systemClass) : std::u16string();
}

// Opens (creating) the verb's command key and writes the command if it opened.
bool WriteVerb(TRegistry& registry, const std::u16string& fileClass, const char16_t* verb,
               const std::u16string& command) {
  const bool opened = registry.OpenKey(fileClass + verb + kCommand, true);
  if (opened) registry.WriteString(u"", command);
  registry.CloseKey();
  if (opened && registry.OpenKey(fileClass + verb, false)) registry.WriteString(kMultiSelectModel, kOneProcessEach);
  registry.CloseKey();
  return opened;
}
}  // namespace

void NotifyExplorerOfAssociations() {
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

VerbRoot::VerbRoot(bool currentUser) {
  if (!currentUser) {
    key_ = HKEY_CLASSES_ROOT;
    return;
  }
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, 0,
                      KEY_READ | KEY_WRITE | DELETE, nullptr, &opened_, nullptr) == ERROR_SUCCESS) {
    key_ = opened_;
  }
}

VerbRoot::~VerbRoot() {
  if (opened_ != nullptr) RegCloseKey(opened_);
}

std::u16string VerbCommand(const std::u16string& programPath, bool encrypt) {
  return u"\"" + programPath + u"\" \"%1\" " + (encrypt ? u'0' : u'1');
}

bool RegisterShellVerbs(HKEY root, const std::vector<VerbChoice>& choices,
                        const std::u16string& programPath, const AssociationsNotifier& notify) {
  bool succeeded = true;
  TRegistry registry;
  registry.SetRootKey(root);
  const std::u16string encryptCommand = VerbCommand(programPath, true);
  const std::u16string decryptCommand = VerbCommand(programPath, false);
  for (const VerbChoice& choice : choices) {
    if (!choice.ticked) continue;
    const std::u16string fileClass = FileClassOf(choice);
    if (!WriteVerb(registry, fileClass, kEncryptVerb, encryptCommand)) {
      succeeded = false;
      break;
    }
    WriteVerb(registry, fileClass, kDecryptVerb, decryptCommand);
    if (const std::u16string systemClass = SystemClassOf(choice); !systemClass.empty()) {
      WriteVerb(registry, systemClass, kEncryptVerb, encryptCommand);
      WriteVerb(registry, systemClass, kDecryptVerb, decryptCommand);
    }
  }
  notify();
  return succeeded;
}

bool UnregisterShellVerbs(HKEY root, const std::vector<VerbChoice>& choices,
                          const AssociationsNotifier& notify) {
  bool succeeded = true;
  TRegistry registry;
  registry.SetRootKey(root);
  for (const VerbChoice& choice : choices) {
    if (!choice.ticked) continue;
    const std::u16string fileClass = FileClassOf(choice);
    if (!registry.KeyExists(fileClass + kEncryptVerb)) continue;
    if (!registry.DeleteKey(fileClass + kEncryptVerb)) {
      succeeded = false;
      break;
    }
    registry.DeleteKey(fileClass + kDecryptVerb);
    if (const std::u16string systemClass = SystemClassOf(choice); !systemClass.empty()) {
      registry.DeleteKey(systemClass + kEncryptVerb);
      registry.DeleteKey(systemClass + kDecryptVerb);
    }
  }
  notify();
  return succeeded;
}

bool ShellVerbsInstalled(HKEY root, const std::u16string& caption) {
  TRegistry registry;
  registry.SetRootKey(root);
  return registry.KeyExists(FileClassOf({caption, true}) + kEncryptVerb);
}

InstalledVerbsRoot::InstalledVerbsRoot(bool currentUser) {
  if (RegOpenKeyExW(currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, L"Software\\Classes", 0, KEY_READ,
                    &key_) != ERROR_SUCCESS) {
    key_ = nullptr;
  }
}

InstalledVerbsRoot::~InstalledVerbsRoot() {
  if (key_ != nullptr) RegCloseKey(key_);
}
