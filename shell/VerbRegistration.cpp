#include "shell/VerbRegistration.h"

#include <shlobj.h>

#include "platform/runtime/Registry.h"
#include "platform/runtime/SystemFunction.h"
#include "text/UserTexts.h"
#include "transform/PictureKinds.h"

namespace {
constexpr char16_t kCommand[] = u"\\command";
// Explorer hides a plain command verb for a selection of more than 15 files
// unless the verb takes them one process each.
constexpr char16_t kMultiSelectModel[] = u"MultiSelectModel";
constexpr char16_t kOneProcessEach[] = u"Player";
// The viewer shows one picture and walks its folder itself: the verb is
// offered for a single file only.
constexpr char16_t kSingleFile[] = u"Single";

// The text Explorer shows for a verb, where it is not the key's name.
constexpr char16_t kMenuText[] = u"MUIVerb";

struct Verb {
  VerbAction action;
  const char16_t* name;  // the key's, below the class's shell key, the same in every language
  Text menuText;
  const char16_t* multiSelectModel;
};
constexpr Verb kEncrypt{VerbAction::Encrypt, u"Vornik加密", Text::VerbEncrypt, kOneProcessEach};
constexpr Verb kDecrypt{VerbAction::Decrypt, u"Vornik解密", Text::VerbDecrypt, kOneProcessEach};
constexpr Verb kView{VerbAction::View, u"Vornik查看", Text::VerbView, kSingleFile};

// The verb's key below a class.
std::u16string VerbKey(const std::u16string& classKey, const Verb& verb) {
  return classKey + u"\\shell\\" + verb.name;
}

std::vector<const Verb*> VerbsAt(const VerbPlace& place) {
  if (place.withView) return {&kEncrypt, &kDecrypt, &kView};
  return {&kEncrypt, &kDecrypt};
}

// Opens (creating) the verb's command key and writes the command if it opened.
bool WriteVerb(TRegistry& registry, const VerbPlace& place, const Verb& verb,
               const std::u16string& programPath) {
  const std::u16string key = VerbKey(place.classKey, verb);
  const bool opened = registry.OpenKey(key + kCommand, true);
  if (opened) registry.WriteString(u"", VerbCommand(programPath, verb.action, place.placeholder));
  registry.CloseKey();
  if (opened && registry.OpenKey(key, false)) {
    registry.WriteString(kMultiSelectModel, verb.multiSelectModel);
    // Explorer shows the key's name when the verb has no text of its own:
    // the menu speaks the language of whoever added the verbs last.
    const std::u16string_view menuText = Words(verb.menuText);
    if (menuText == verb.name) {
      registry.DeleteValue(kMenuText);
    } else {
      registry.WriteString(kMenuText, std::u16string(menuText));
    }
  }
  registry.CloseKey();
  return opened;
}
}  // namespace

void NotifyExplorerOfAssociations() {
  SystemFunction<decltype(SHChangeNotify)>(L"shell32.dll", "SHChangeNotify")(SHCNE_ASSOCCHANGED, SHCNF_IDLIST,
                                                                             nullptr, nullptr);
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

std::vector<VerbPlace> VerbPlacesOf(const std::u16string& caption) {
  if (caption == kFolderVerbsCaption) return {{u"Directory", u"%1"}, {u"Directory\\Background", u"%V"}};
  std::vector<VerbPlace> places{{caption + u"file", u"%1", true}};
  if (const PictureKind* kind = FindPictureKindByCaption(caption)) {
    if (!kind->systemClass.empty()) places.push_back({std::u16string(kind->systemClass), u"%1", true});
    places.push_back({u"SystemFileAssociations\\." + std::u16string(kind->typeKey), u"%1", true});
  }
  return places;
}

bool RegisterShellVerbs(HKEY root, const std::vector<VerbChoice>& choices,
                        const std::u16string& programPath, const AssociationsNotifier& notify) {
  bool succeeded = true;
  TRegistry registry;
  registry.SetRootKey(root);
  for (const VerbChoice& choice : choices) {
    if (!choice.ticked) continue;
    const std::vector<VerbPlace> places = VerbPlacesOf(choice.caption);
    if (!WriteVerb(registry, places.front(), kEncrypt, programPath)) {
      succeeded = false;
      break;
    }
    for (const VerbPlace& place : places) {
      for (const Verb* verb : VerbsAt(place)) {
        if (&place != &places.front() || verb != &kEncrypt) WriteVerb(registry, place, *verb, programPath);
      }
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
    const std::vector<VerbPlace> places = VerbPlacesOf(choice.caption);
    const std::u16string first = VerbKey(places.front().classKey, kEncrypt);
    if (!registry.KeyExists(first)) continue;
    if (!registry.DeleteKey(first)) {
      succeeded = false;
      break;
    }
    for (const VerbPlace& place : places) {
      for (const Verb* verb : VerbsAt(place)) registry.DeleteKey(VerbKey(place.classKey, *verb));
    }
  }
  notify();
  return succeeded;
}

bool ShellVerbsInstalled(HKEY root, const std::u16string& caption) {
  TRegistry registry;
  registry.SetRootKey(root);
  // Where removing looks: the first place's encrypt verb.
  return registry.KeyExists(VerbKey(VerbPlacesOf(caption).front().classKey, kEncrypt));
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
