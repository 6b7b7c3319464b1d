#include "ui/UnitMain.h"

#include <commctrl.h>

#include "formstore/myUnitMain.h"
#include "platform/runtime/CommandLine.h"
#include "transform/PictureKinds.h"
#include "ui/BroughtPaths.h"
#include "ui/BroughtPictures.h"
#include "ui/ErrorBoxes.h"
#include "ui/ProgramDocuments.h"
#include "ui/UnitAbout.h"
#include "shell/VerbRegistration.h"

TFormMain* FormMain = nullptr;

const TComponentClass TFormMain::Class{"TFormMain", &TForm::Class, nullptr};

namespace {
constexpr char16_t kNeedAdministrator[] = u"执行该操作，请以管理员身份运行程序";
// Adding for all users failed: the user's own classes need no rights.
constexpr char16_t kNeedAdministratorOrCurrentUser[] =
    u"执行该操作，请以管理员身份运行程序，或勾选“仅为当前用户添加（无需管理员权限）”后再添加";

// What a notice adds after its first words.
constexpr char16_t kNothingTicked[] = u"：没有勾选任何图片类型，未作改动";
constexpr char16_t kNoneToRemove[] = u"：勾选的图片类型没有本程序的右键菜单，未作改动";

// "BMP、PNG": the ticked types' captions, as users write the types.
std::u16string TypeNames(const std::vector<VerbChoice>& choices) {
  std::u16string names;
  for (const VerbChoice& choice : choices) {
    if (!choice.ticked) continue;
    if (!names.empty()) names += u"、";
    for (char16_t c : choice.caption) names += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  }
  return names;
}

// Which verbs the added lines bring, and where a user finds them: Windows 11
// shows the classic verbs under "显示更多选项".
std::u16string AddedVerbs(const std::vector<VerbChoice>& choices) {
  bool pictures = false;
  bool folders = false;
  for (const VerbChoice& choice : choices) {
    if (!choice.ticked) continue;
    (choice.caption == kFolderVerbsCaption ? folders : pictures) = true;
  }
  std::u16string text;
  if (pictures) text = u"图片的右键菜单里有“Vornik加密”“Vornik解密”“Vornik查看”";
  if (folders) text += std::u16string(pictures ? u"；" : u"") + u"文件夹的右键菜单里有“Vornik加密”“Vornik解密”";
  return text.empty() ? text : u"。" + text + u"（Windows 11 中在“显示更多选项”里）";
}

std::u16string ForWhom(bool currentUser) { return currentUser ? u"（仅当前用户）" : u"（所有用户）"; }

// The ticked types whose verbs are below the root, ticked; the rest not.
std::vector<VerbChoice> InstalledAmong(const std::vector<VerbChoice>& choices, HKEY root) {
  std::vector<VerbChoice> installed = choices;
  for (VerbChoice& choice : installed) {
    choice.ticked = choice.ticked && root != nullptr && ShellVerbsInstalled(root, choice.caption);
  }
  return installed;
}

// The list's lines as the verb routines take them.
std::vector<VerbChoice> ChoicesOf(TListView* list) {
  std::vector<VerbChoice> choices;
  const int count = list->ItemCount();
  for (int i = 0; i < count; ++i) {
    TListItem* item = list->Item(i);
    choices.push_back({item->Caption(), item->Checked()});
  }
  return choices;
}
}  // namespace

TFormMain::TFormMain(TComponent* owner) : TForm(owner) {
  BuildFormFromDescription(this, *this, myUnitMain.Description());
}

TNotifyEvent TFormMain::FindMethod(std::string_view name) {
  static const std::vector<PublishedMethod<TFormMain>> methods = {
      {"FormCreate", &TFormMain::FormCreate},     {"Button1Click", &TFormMain::Button1Click},
      {"Button2Click", &TFormMain::Button2Click}, {"Button3Click", &TFormMain::Button3Click},
      {"Button4Click", &TFormMain::Button4Click}, {"btnGuideClick", &TFormMain::btnGuideClick},
      {"btnChoosePicturesClick", &TFormMain::btnChoosePicturesClick},
  };
  return FindPublishedMethod(this, methods, name);
}

bool TFormMain::BindField(std::string_view name, TComponent* component) {
  static const std::vector<PublishedField<TFormMain>> fields = {
      VORNIK_PUBLISHED_FIELD(TFormMain, lvType),  VORNIK_PUBLISHED_FIELD(TFormMain, GroupBox1),
      VORNIK_PUBLISHED_FIELD(TFormMain, Button1), VORNIK_PUBLISHED_FIELD(TFormMain, Button2),
      VORNIK_PUBLISHED_FIELD(TFormMain, Button3), VORNIK_PUBLISHED_FIELD(TFormMain, Button4),
      VORNIK_PUBLISHED_FIELD(TFormMain, SkinData1), VORNIK_PUBLISHED_FIELD(TFormMain, cbCurrentUser),
      VORNIK_PUBLISHED_FIELD(TFormMain, btnGuide), VORNIK_PUBLISHED_FIELD(TFormMain, btnChoosePictures),
      VORNIK_PUBLISHED_FIELD(TFormMain, lblDropHint),
  };
  return BindPublishedField(*this, fields, name, component);
}

void TFormMain::FormCreate(TComponent*) {
  // The ticks show what is there for the root the tick box chooses; with
  // nothing of ours anywhere, every line, ready to add.
  std::vector<std::u16string> captions;
  for (const PictureKind& kind : PictureKinds) captions.emplace_back(kind.caption);
  captions.emplace_back(kFolderVerbsCaption);
  const InstalledVerbsRoot chosen(cbCurrentUser->Checked());
  const InstalledVerbsRoot other(!cbCurrentUser->Checked());
  auto installed = [](const InstalledVerbsRoot& root, const std::u16string& caption) {
    return root.Key() != nullptr && ShellVerbsInstalled(root.Key(), caption);
  };
  bool anywhere = false;
  for (const std::u16string& caption : captions) {
    anywhere = anywhere || installed(chosen, caption) || installed(other, caption);
  }
  for (const std::u16string& caption : captions) {
    TListItem* item = lvType->AddItem();
    item->SetCaption(caption);
    item->SetChecked(!anywhere || installed(chosen, caption));
  }
  // The keyboard starts on the first type, with its focus shown.
  if (lvType->HandleAllocated() && lvType->ItemCount() > 0) {
    LVITEMW state{};
    state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    state.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(lvType->Handle(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  }
  SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  AcceptDroppedFiles(Handle());
}

void TFormMain::Button1Click(TComponent*) { Close(); }

void TFormMain::Button2Click(TComponent*) {
  const bool currentUser = cbCurrentUser->Checked();
  const VerbRoot root(currentUser);
  const std::vector<VerbChoice> choices = ChoicesOf(lvType);
  if (root.Key() != nullptr && RegisterShellVerbs(root.Key(), choices, ParamStr(0))) {
    const std::u16string names = TypeNames(choices);
    ShowNoticeBox(u"已设置文件关联" +
                  (names.empty() ? kNothingTicked : u"：" + names + ForWhom(currentUser) + AddedVerbs(choices)));
  } else {
    ShowErrorBox(currentUser ? kNeedAdministrator : kNeedAdministratorOrCurrentUser);
  }
}

void TFormMain::Button3Click(TComponent*) {
  const bool currentUser = cbCurrentUser->Checked();
  const VerbRoot root(currentUser);
  const std::vector<VerbChoice> choices = ChoicesOf(lvType);
  // Read before the change: what there is to remove, and what the user's
  // removal leaves to everyone.
  const std::u16string removed = TypeNames(InstalledAmong(choices, InstalledVerbsRoot(currentUser).Key()));
  const std::u16string remaining =
      currentUser ? TypeNames(InstalledAmong(choices, InstalledVerbsRoot(false).Key())) : std::u16string();
  if (root.Key() != nullptr && UnregisterShellVerbs(root.Key(), choices)) {
    std::u16string notice = u"已删除文件关联";
    if (TypeNames(choices).empty()) {
      notice += kNothingTicked;
    } else if (removed.empty()) {
      notice += kNoneToRemove;
    } else {
      notice += u"：" + removed + ForWhom(currentUser);
    }
    if (!remaining.empty()) notice += u"；为所有用户添加的 " + remaining + u" 右键菜单仍然保留";
    ShowNoticeBox(notice);
  } else {
    ShowErrorBox(kNeedAdministrator);
  }
}

void TFormMain::Button4Click(TComponent*) { FormAbout->ShowModal(); }

void TFormMain::btnGuideClick(TComponent*) { OpenUserGuide(Handle()); }

void TFormMain::btnChoosePicturesClick(TComponent*) {
  const auto chosen = ChoosePictureFiles(Handle());
  if (chosen) WorkOnBroughtPictures(*chosen, Handle());
}

LRESULT TFormMain::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DROPFILES) {
    WorkOnBroughtPictures(TakeDroppedPaths(reinterpret_cast<HDROP>(wParam)), Handle());
    return 0;
  }
  return TForm::WndProc(message, wParam, lParam);
}
