#include "ui/UnitMain.h"

#include <commctrl.h>

#include "formstore/myUnitMain.h"
#include "platform/runtime/CommandLine.h"
#include "transform/PictureKinds.h"
#include "ui/ErrorBoxes.h"
#include "ui/UnitAbout.h"
#include "shell/VerbRegistration.h"

TFormMain* FormMain = nullptr;

const TComponentClass TFormMain::Class{"TFormMain", &TForm::Class, nullptr};

namespace {
constexpr char16_t kNeedAdministrator[] = u"执行该操作，请以管理员身份运行程序";
// Adding for all users failed: the user's own classes need no rights.
constexpr char16_t kNeedAdministratorOrCurrentUser[] =
    u"执行该操作，请以管理员身份运行程序，或勾选“仅为当前用户添加（无需管理员权限）”后再添加";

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
  for (const PictureKind& kind : PictureKinds) {
    TListItem* item = lvType->AddItem();
    item->SetCaption(std::u16string(kind.caption));
    item->SetChecked(true);
  }
  TListItem* folders = lvType->AddItem();
  folders->SetCaption(std::u16string(kFolderVerbsCaption));
  folders->SetChecked(true);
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

void TFormMain::Button2Click(TComponent*) {
  const bool currentUser = cbCurrentUser->Checked();
  const VerbRoot root(currentUser);
  if (root.Key() != nullptr && RegisterShellVerbs(root.Key(), ChoicesOf(lvType), ParamStr(0))) {
    ShowNoticeBox(u"已设置文件关联");
  } else {
    ShowErrorBox(currentUser ? kNeedAdministrator : kNeedAdministratorOrCurrentUser);
  }
}

void TFormMain::Button3Click(TComponent*) {
  const VerbRoot root(cbCurrentUser->Checked());
  if (root.Key() != nullptr && UnregisterShellVerbs(root.Key(), ChoicesOf(lvType))) {
    ShowNoticeBox(u"已删除文件关联");
  } else {
    ShowErrorBox(kNeedAdministrator);
  }
}

void TFormMain::Button4Click(TComponent*) { FormAbout->ShowModal(); }
