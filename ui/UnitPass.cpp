#include "ui/UnitPass.h"

#include <utility>

#include "platform/runtime/SecureZero.h"
#include "formstore/myUnitPass.h"
#include "platform/controls/Application.h"
#include "platform/runtime/AnsiText.h"
#include "platform/runtime/ScopeExit.h"
#include "text/UserTexts.h"
#include "transform/PasswordPair.h"
#include "transform/PasswordStrength.h"
#include "transform/PictureTransform.h"
#include "ui/BatchWindow.h"
#include "ui/ErrorBoxes.h"
#include "ui/PasswordCodePageQuestion.h"
#include "ui/PictureLoader.h"
#include "ui/ProgramDocuments.h"
#include "ui/ViewerWindow.h"

TFormPass* FormPass = nullptr;

const TComponentClass TFormPass::Class{"TFormPass", &TForm::Class, nullptr};

TFormPass::TFormPass(TComponent* owner, GrowingSelection selection)
    : TForm(owner), selection_(std::make_unique<GrowingSelection>(std::move(selection))) {
  BuildFormFromDescription(this, *this, myUnitPass.Description(), kPasswordWindow);
}

TFormPass::TFormPass(TComponent* owner, ViewRequest* view) : TForm(owner), view_(view) {
  BuildFormFromDescription(this, *this, myUnitPass.Description(), kPasswordWindow);
}

TFormPass::~TFormPass() = default;

TNotifyEvent TFormPass::FindMethod(std::string_view name) {
  static const std::vector<PublishedMethod<TFormPass>> methods = {
      {"Button1Click", &TFormPass::Button1Click}, {"Button2Click", &TFormPass::Button2Click},
      {"cbPassClick", &TFormPass::cbPassClick},   {"FormCreate", &TFormPass::FormCreate},
      {"cbSubFoldersClick", &TFormPass::cbSubFoldersClick}, {"lbePassChange", &TFormPass::lbePassChange},
      {"Label7Click", &TFormPass::Label7Click},
  };
  return FindPublishedMethod(this, methods, name);
}

bool TFormPass::BindField(std::string_view name, TComponent* component) {
  static const std::vector<PublishedField<TFormPass>> fields = {
      VORNIK_PUBLISHED_FIELD(TFormPass, lbePass),  VORNIK_PUBLISHED_FIELD(TFormPass, lbePass2),
      VORNIK_PUBLISHED_FIELD(TFormPass, cbPass),   VORNIK_PUBLISHED_FIELD(TFormPass, Button1),
      VORNIK_PUBLISHED_FIELD(TFormPass, Button2),  VORNIK_PUBLISHED_FIELD(TFormPass, Panel1),
      VORNIK_PUBLISHED_FIELD(TFormPass, Label7),   VORNIK_PUBLISHED_FIELD(TFormPass, SkinData1),
      VORNIK_PUBLISHED_FIELD(TFormPass, lblProgress), VORNIK_PUBLISHED_FIELD(TFormPass, pbProgress),
      VORNIK_PUBLISHED_FIELD(TFormPass, memFiles), VORNIK_PUBLISHED_FIELD(TFormPass, cbSubFolders),
      VORNIK_PUBLISHED_FIELD(TFormPass, lblLook),  VORNIK_PUBLISHED_FIELD(TFormPass, lblHint),
      VORNIK_PUBLISHED_FIELD(TFormPass, lblForget),
  };
  return BindPublishedField(*this, fields, name, component);
}

void TFormPass::FormCreate(TComponent*) {
  if (view_ != nullptr) {
    // Nothing is written, so there is nothing to confirm and nothing to
    // lose: one entry, no hint and no warning.
    lbePass2->SetVisible(false);
    lbePass2->EditLabel()->SetVisible(false);
    lblHint->SetVisible(false);
    lblForget->SetVisible(false);
    Panel1->SetCaption(Say<Text::PassViewPanel>(view_->path));
    Panel1->SetHint(view_->path);
    return;
  }
  BatchControls controls;
  controls.caption = Panel1;
  controls.progress = lblProgress;
  controls.bar = pbProgress;
  controls.files = memFiles;
  controls.ok = Button1;
  controls.cancel = Button2;
  controls.entries[0] = lbePass;
  controls.entries[1] = lbePass2;
  controls.entries[2] = cbPass;
  controls.look = lblLook;
  controls.subFolders = cbSubFolders;
  controls.link = Label7;
  batch_ = std::make_unique<BatchWindow>(*this, controls, std::move(*selection_));
  selection_.reset();
  // Decrypting takes the password the pictures were given, whatever it is.
  lblForget->SetVisible(batch_->Selection().encrypt);
  lblHint->SetVisible(batch_->Selection().encrypt);
}

void TFormPass::lbePassChange(TComponent*) {
  // Only a hint: the password is the user's choice.
  if (batch_ != nullptr && batch_->Selection().encrypt) lblHint->SetCaption(WeakPasswordHint(lbePass->Text()));
}

void TFormPass::cbPassClick(TComponent*) {
  const char16_t mask = cbPass->Checked() ? u'\0' : u'*';
  lbePass->SetPasswordChar(mask);
  lbePass2->SetPasswordChar(mask);
}

void TFormPass::cbSubFoldersClick(TComponent*) {
  if (batch_ != nullptr) batch_->SubFoldersChanged();
}

void TFormPass::Button1Click(TComponent*) {
  if (view_ != nullptr) {
    ViewWithPassword();
    return;
  }
  const PictureSelection& selection = batch_->Selection();
  // Many pictures, and a folder's, are checked one by one as the work
  // reaches them.
  const bool one = selection.files.size() == 1 && !batch_->FolderMode();
  const std::u16string problem = one ? CheckPictureFile(selection.files.front()) : u"";
  if (!problem.empty()) {
    ShowErrorBox(problem);
    Close();
    return;
  }
  std::u16string password = lbePass->Text();
  ScopeExit wipe([&password]() noexcept { SecureWipe(password); });
  const std::u16string refusal = CheckPasswordPair(password, lbePass2->Text());
  if (!refusal.empty()) {
    ShowErrorBox(refusal);
    // The keyboard goes where the typing is needed: the confirmation unless
    // the password itself is missing.
    TLabeledEdit* entry = refusal == Words(Text::EnterPassword) ? lbePass : lbePass2;
    SetFocus(entry->Handle());
    SendMessageW(entry->Handle(), EM_SETSEL, 0, -1);
    return;
  }
  if (!IsRepresentableInCodePage(password, AnsiCodePage()) &&
      !AskToUsePasswordOutsideCodePage(AnsiCodePage())) {
    return;  // the entries stay, to be changed
  }
  batch_->Start(password);
}

void TFormPass::ViewWithPassword() {
  const std::u16string problem = CheckPictureFile(view_->path);
  if (!problem.empty()) {
    ShowErrorBox(problem);
    Close();
    return;
  }
  std::u16string password = lbePass->Text();
  ScopeExit wipe([&password]() noexcept { SecureWipe(password); });
  const std::u16string refusal = CheckPasswordPair(password, password);
  if (!refusal.empty()) {
    ShowErrorBox(refusal);
    return;
  }
  if (!IsRepresentableInCodePage(password, AnsiCodePage()) &&
      !AskToUsePasswordOutsideCodePage(AnsiCodePage())) {
    return;
  }
  auto key = std::make_shared<ViewKey>(password);
  // Only decrypting tells a wrong password; the viewer decodes.
  const PictureOnScreen checked = CheckPictureOpens(view_->path, *key);
  if (checked.content == ViewedContent::WrongPassword) {
    ShowErrorBox(std::u16string(Words(Text::ViewWrongPassword)));
    // Typed afresh, not appended to the wrong one the hidden entry keeps.
    lbePass->SetText(u"");
    SetFocus(lbePass->Handle());
    return;
  }
  // The entry's copy of the password goes before the window does.
  lbePass->SetText(u"");
  if (checked.content != ViewedContent::Decrypted && checked.content != ViewedContent::Plain) {
    ShowErrorBox(checked.problem);
    Close();
    return;
  }
  // The viewer runs in this window's message loop, which ends as the
  // viewer's window goes; F1 is the viewer's own there.
  Application->OnHelp = nullptr;
  // In sight but inert while the viewer decodes, so the screen is never
  // empty; it goes as the viewer shows.
  EnableWindow(Handle(), FALSE);
  if (!OpenViewer(view_->path, std::move(key), FirstPicture::Any, ShowErrorBox, [this] { Hide(); })) Close();
}

void TFormPass::Button2Click(TComponent*) {
  if (batch_ != nullptr && batch_->Running()) {
    batch_->Cancel();
  } else {
    Close();
  }
}

LRESULT TFormPass::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Closing while the worker runs cancels it; the window then shows what
  // was done.
  if (message == WM_CLOSE && batch_ != nullptr && batch_->Running()) {
    batch_->Cancel();
    return 0;
  }
  if (message == BatchWindow::kWakeMessage) {
    if (batch_ != nullptr) batch_->Update();
    return 0;
  }
  return TForm::WndProc(message, wParam, lParam);
}

// The link leads to the users' guide beside the program, as F1 does.
void TFormPass::Label7Click(TComponent*) { OpenUserGuide(Handle()); }
