#include "ui/UnitMain.h"

#include <commctrl.h>
#include <shlobj.h>

#include "formstore/myUnitMain.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/PathText.h"
#include "platform/runtime/Registry.h"
#include "ui/ErrorBoxes.h"
#include "ui/UnitAbout.h"

TFormMain* FormMain = nullptr;

const TComponentClass TFormMain::Class{"TFormMain", &TForm::Class, nullptr};

namespace {
constexpr char16_t kEncryptVerb[] = u"\\shell\\Vornik加密";
constexpr char16_t kDecryptVerb[] = u"\\shell\\Vornik解密";
constexpr char16_t kCommand[] = u"\\command";
// Explorer hides a plain command verb for a selection of more than 15 files
// unless the verb takes them one process each.
constexpr char16_t kMultiSelectModel[] = u"MultiSelectModel";
constexpr char16_t kOneProcessEach[] = u"Player";
constexpr char16_t kNeedAdministrator[] = u"执行该操作，请以管理员身份运行程序";
// Adding for all users failed: the user's own classes need no rights.
constexpr char16_t kNeedAdministratorOrCurrentUser[] =
    u"执行该操作，请以管理员身份运行程序，或勾选“仅为当前用户添加（无需管理员权限）”后再添加";

// The verbs of the machine go below HKEY_CLASSES_ROOT; a user's own below
// HKEY_CURRENT_USER\Software\Classes, which Explorer merges into
// HKEY_CLASSES_ROOT for that user.
struct VerbRoot {
  HKEY key;
  std::u16string classesPath;
};
VerbRoot VerbRootFor(bool currentUser) {
  if (currentUser) return {HKEY_CURRENT_USER, u"Software\\Classes\\"};
  return {HKEY_CLASSES_ROOT, u""};
}

// The program's path in quotes, the picture's placeholder in quotes, the mode.
std::u16string VerbCommand(char16_t modeDigit) {
  return u"\"" + ParamStr(0) + u"\" \"%1\" " + modeDigit;
}

// The classes that Windows itself uses for BMP and JPEG files carry the
// verbs too, so they show whichever class the extension points to.
const char16_t* SystemClassFor(const std::u16string& caption) {
  const std::u16string type = AsciiLowerCase(caption);
  if (type == u"bmp") return u"Paint.Picture";
  if (type == u"jpg") return u"jpegfile";
  return nullptr;
}

void WriteMultiSelectModel(TRegistry& registry, const std::u16string& verbKey) {
  if (registry.OpenKey(verbKey, false)) registry.WriteString(kMultiSelectModel, kOneProcessEach);
  registry.CloseKey();
}

// Opens (creating) the verb's command key and writes the command if it
// opened; failures are not reported.
void WriteVerb(TRegistry& registry, const std::u16string& fileClass, const char16_t* verb,
               char16_t modeDigit) {
  if (registry.OpenKey(fileClass + verb + kCommand, true)) {
    registry.WriteString(u"", VerbCommand(modeDigit));
  }
  registry.CloseKey();
  WriteMultiSelectModel(registry, fileClass + verb);
}

// Tells Explorer to read the associations again, so the menu is current.
void NotifyAssociationsChanged() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }
}  // namespace

TFormMain::TFormMain(TComponent* owner) : TForm(owner) {
  BuildFormFromDescription(this, *this, myUnitMain.Description());
}

TNotifyEvent TFormMain::FindMethod(std::string_view name) {
  static const std::vector<PublishedMethod<TFormMain>> methods = {
      {"FormCreate", &TFormMain::FormCreate},     {"Button1Click", &TFormMain::Button1Click},
      {"Button2Click", &TFormMain::Button2Click}, {"Button3Click", &TFormMain::Button3Click},
      {"Button4Click", &TFormMain::Button4Click},
  };
  return FindPublishedMethod(this, methods, name);
}

bool TFormMain::BindField(std::string_view name, TComponent* component) {
  static const std::vector<PublishedField<TFormMain>> fields = {
      VORNIK_PUBLISHED_FIELD(TFormMain, lvType),  VORNIK_PUBLISHED_FIELD(TFormMain, GroupBox1),
      VORNIK_PUBLISHED_FIELD(TFormMain, Button1), VORNIK_PUBLISHED_FIELD(TFormMain, Button2),
      VORNIK_PUBLISHED_FIELD(TFormMain, Button3), VORNIK_PUBLISHED_FIELD(TFormMain, Button4),
      VORNIK_PUBLISHED_FIELD(TFormMain, SkinData1), VORNIK_PUBLISHED_FIELD(TFormMain, cbCurrentUser),
  };
  return BindPublishedField(*this, fields, name, component);
}

void TFormMain::FormCreate(TComponent*) {
  for (const std::u16string_view type : PictureTypes) {
    TListItem* item = lvType->AddItem();
    item->SetCaption(std::u16string(type));
    item->SetChecked(true);
  }
  // The keyboard starts on the first type, with its focus shown.
  if (lvType->HandleAllocated() && lvType->ItemCount() > 0) {
    LVITEMW state{};
    state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    state.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(lvType->Handle(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  }
  SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

void TFormMain::Button1Click(TComponent*) { Close(); }

void TFormMain::Button2Click(TComponent*) { RegisterShellVerbs(lvType, cbCurrentUser->Checked()); }

void TFormMain::Button3Click(TComponent*) { UnregisterShellVerbs(lvType, cbCurrentUser->Checked()); }

void TFormMain::Button4Click(TComponent*) { FormAbout->ShowModal(); }

void RegisterShellVerbs(TListView* list, bool currentUser) {
  bool succeeded = true;
  const VerbRoot root = VerbRootFor(currentUser);
  TRegistry registry;
  registry.SetRootKey(root.key);
  const int count = list->ItemCount();
  for (int i = 0; i < count; ++i) {
    TListItem* item = list->Item(i);
    if (!item->Checked()) continue;
    const std::u16string fileClass = root.classesPath + item->Caption() + u"file";
    if (!registry.OpenKey(fileClass + kEncryptVerb + kCommand, true)) {
      succeeded = false;
      ShowErrorBox(currentUser ? kNeedAdministrator : kNeedAdministratorOrCurrentUser);
      break;
    }
    registry.WriteString(u"", VerbCommand(u'0'));
    registry.CloseKey();
    WriteMultiSelectModel(registry, fileClass + kEncryptVerb);
    WriteVerb(registry, fileClass, kDecryptVerb, u'1');
    if (const char16_t* systemClass = SystemClassFor(item->Caption())) {
      WriteVerb(registry, root.classesPath + systemClass, kEncryptVerb, u'0');
      WriteVerb(registry, root.classesPath + systemClass, kDecryptVerb, u'1');
    }
  }
  NotifyAssociationsChanged();
  if (succeeded) ShowNoticeBox(u"已设置文件关联");
}

void UnregisterShellVerbs(TListView* list, bool currentUser) {
  bool succeeded = true;
  const VerbRoot root = VerbRootFor(currentUser);
  TRegistry registry;
  registry.SetRootKey(root.key);
  const int count = list->ItemCount();
  for (int i = 0; i < count; ++i) {
    TListItem* item = list->Item(i);
    if (!item->Checked()) continue;
    const std::u16string fileClass = root.classesPath + item->Caption() + u"file";
    if (!registry.KeyExists(fileClass + kEncryptVerb)) continue;
    if (!registry.DeleteKey(fileClass + kEncryptVerb)) {
      succeeded = false;
      ShowErrorBox(kNeedAdministrator);
      break;
    }
    registry.DeleteKey(fileClass + kDecryptVerb);
    if (const char16_t* systemClass = SystemClassFor(item->Caption())) {
      registry.DeleteKey(root.classesPath + systemClass + kEncryptVerb);
      registry.DeleteKey(root.classesPath + systemClass + kDecryptVerb);
    }
  }
  NotifyAssociationsChanged();
  if (succeeded) ShowNoticeBox(u"已删除文件关联");
}
