#include "ui/UnitMain.h"

#include <commctrl.h>

#include <optional>

#include "formstore/myUnitMain.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/LanguageChoice.h"
#include "text/UserTexts.h"
#include "ui/FormLanguage.h"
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
// What the list shows for one of its lines.
std::u16string LineText(const std::u16string& line) {
  return line == kFolderVerbsCaption ? std::u16string(Words(Text::FolderVerbsLine)) : line;
}

// "BMP、PNG": the ticked types' captions, as users write the types.
std::u16string TypeNames(const std::vector<VerbChoice>& choices) {
  std::u16string names;
  for (const VerbChoice& choice : choices) {
    if (!choice.ticked) continue;
    if (!names.empty()) names += Words(Text::TypeNameSeparator);
    if (choice.caption == kFolderVerbsCaption) {
      names += LineText(choice.caption);
      continue;
    }
    for (char16_t c : choice.caption) names += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  }
  return names;
}

// Which verbs the added lines bring, and where a user finds them: Windows 11
// shows the classic verbs under "Show more options".
std::u16string AddedVerbs(const std::vector<VerbChoice>& choices) {
  bool pictures = false;
  bool folders = false;
  for (const VerbChoice& choice : choices) {
    if (!choice.ticked) continue;
    (choice.caption == kFolderVerbsCaption ? folders : pictures) = true;
  }
  const std::u16string onPictures =
      Say<Text::PictureVerbsAdded>(Words(Text::VerbEncrypt), Words(Text::VerbDecrypt), Words(Text::VerbView));
  const std::u16string onFolders = Say<Text::FolderVerbsAdded>(Words(Text::VerbEncrypt), Words(Text::VerbDecrypt));
  if (pictures && folders) return Say<Text::VerbsWhere>(Say<Text::VerbsJoin>(onPictures, onFolders));
  if (pictures) return Say<Text::VerbsWhere>(onPictures);
  if (folders) return Say<Text::VerbsWhere>(onFolders);
  return {};
}

std::u16string_view ForWhom(bool currentUser) {
  return Words(currentUser ? Text::VerbsForCurrentUser : Text::VerbsForAllUsers);
}

// The language list's items, in this order; the first follows Windows.
constexpr Text kLanguageChoices[] = {Text::LanguageFollowWindows, Text::LanguageChinese, Text::LanguageEnglish};
constexpr Language kChoiceLanguages[] = {Language::Chinese, Language::English};

// The ticked types whose verbs are below the root, ticked; the rest not.
std::vector<VerbChoice> InstalledAmong(const std::vector<VerbChoice>& choices, HKEY root) {
  std::vector<VerbChoice> installed = choices;
  for (VerbChoice& choice : installed) {
    choice.ticked = choice.ticked && root != nullptr && ShellVerbsInstalled(root, choice.caption);
  }
  return installed;
}

// The list's lines as the verb routines take them.
std::vector<VerbChoice> ChoicesOf(TListView* list, const std::vector<std::u16string>& lines) {
  std::vector<VerbChoice> choices;
  const int count = list->ItemCount();
  for (int i = 0; i < count; ++i) choices.push_back({lines[static_cast<size_t>(i)], list->Item(i)->Checked()});
  return choices;
}
}  // namespace

TFormMain::TFormMain(TComponent* owner) : TForm(owner) {
  BuildFormFromDescription(this, *this, myUnitMain.Description(), kMainWindow);
}

TNotifyEvent TFormMain::FindMethod(std::string_view name) {
  static const std::vector<PublishedMethod<TFormMain>> methods = {
      {"FormCreate", &TFormMain::FormCreate},     {"Button1Click", &TFormMain::Button1Click},
      {"Button2Click", &TFormMain::Button2Click}, {"Button3Click", &TFormMain::Button3Click},
      {"Button4Click", &TFormMain::Button4Click}, {"btnGuideClick", &TFormMain::btnGuideClick},
      {"btnChoosePicturesClick", &TFormMain::btnChoosePicturesClick},
      {"cbLanguageChange", &TFormMain::cbLanguageChange},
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
      VORNIK_PUBLISHED_FIELD(TFormMain, lblLanguage),
      VORNIK_PUBLISHED_FIELD(TFormMain, cbLanguage),
  };
  return BindPublishedField(*this, fields, name, component);
}

void TFormMain::FormCreate(TComponent*) {
  // The ticks show what is there for the root the tick box chooses; with
  // nothing of ours anywhere, every line, ready to add.
  std::vector<std::u16string>& captions = lines_;
  captions.clear();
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
    item->SetCaption(LineText(caption));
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
  ShowLanguageChoices();
}

void TFormMain::ShowLanguageChoices() {
  std::vector<std::u16string> items;
  for (Text choice : kLanguageChoices) items.emplace_back(Words(choice));
  cbLanguage->SetItems(items);
  const std::optional<Language> stored = StoredLanguageChoice();
  cbLanguage->SetItemIndex(!stored ? 0 : *stored == Language::Chinese ? 1 : 2);
}

void TFormMain::cbLanguageChange(TComponent*) {
  const int index = cbLanguage->ItemIndex();
  const std::optional<Language> choice =
      index >= 1 && index <= 2 ? std::optional<Language>(kChoiceLanguages[index - 1]) : std::nullopt;
  if (!StoreLanguageChoice(choice)) {
    ShowErrorBox(Say<Text::CannotWriteRegistryValue>(kLanguageSettingValue));
    ShowLanguageChoices();
    return;
  }
  ChooseUserLanguage();
  Reword();
}

// The open windows in the language just chosen; the next start reads it.
void TFormMain::Reword() {
  PutInUserLanguage(*this, kMainWindow);
  for (int i = 0; i < lvType->ItemCount() && i < static_cast<int>(lines_.size()); ++i) {
    lvType->Item(i)->SetCaption(LineText(lines_[static_cast<size_t>(i)]));
  }
  ShowLanguageChoices();
  if (FormAbout != nullptr) FormAbout->Reword();
}

void TFormMain::Button1Click(TComponent*) { Close(); }

void TFormMain::Button2Click(TComponent*) {
  const bool currentUser = cbCurrentUser->Checked();
  const VerbRoot root(currentUser);
  const std::vector<VerbChoice> choices = ChoicesOf(lvType, lines_);
  if (root.Key() != nullptr && RegisterShellVerbs(root.Key(), choices, ParamStr(0))) {
    const std::u16string names = TypeNames(choices);
    ShowNoticeBox(names.empty() ? std::u16string(Words(Text::VerbsAddedNothingTicked))
                                : Say<Text::VerbsAdded>(names, ForWhom(currentUser), AddedVerbs(choices)));
  } else {
    ShowErrorBox(std::u16string(
        Words(currentUser ? Text::NeedAdministrator : Text::NeedAdministratorOrCurrentUser)));
  }
}

void TFormMain::Button3Click(TComponent*) {
  const bool currentUser = cbCurrentUser->Checked();
  const VerbRoot root(currentUser);
  const std::vector<VerbChoice> choices = ChoicesOf(lvType, lines_);
  // Read before the change: what there is to remove, and what the user's
  // removal leaves to everyone.
  const std::u16string removed = TypeNames(InstalledAmong(choices, InstalledVerbsRoot(currentUser).Key()));
  const std::u16string remaining =
      currentUser ? TypeNames(InstalledAmong(choices, InstalledVerbsRoot(false).Key())) : std::u16string();
  if (root.Key() != nullptr && UnregisterShellVerbs(root.Key(), choices)) {
    std::u16string notice;
    if (TypeNames(choices).empty()) {
      notice = Words(Text::VerbsRemovedNothingTicked);
    } else if (removed.empty()) {
      notice = Words(Text::VerbsRemovedNoneThere);
    } else {
      notice = Say<Text::VerbsRemoved>(removed, ForWhom(currentUser));
    }
    if (!remaining.empty()) notice = Say<Text::VerbsRemainForAll>(notice, remaining);
    ShowNoticeBox(notice);
  } else {
    ShowErrorBox(std::u16string(Words(Text::NeedAdministrator)));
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
