#include "ui/UnitPass.h"

#include "formstore/myUnitPass.h"
#include "platform/runtime/AnsiText.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Shell.h"
#include "transform/PasswordPair.h"
#include "transform/PictureTransform.h"
#include "ui/ErrorBoxes.h"
#include "ui/PasswordCodePageQuestion.h"
#include "ui/SuspicionQuestion.h"

TFormPass* FormPass = nullptr;

const TComponentClass TFormPass::Class{"TFormPass", &TForm::Class, nullptr};

TFormPass::TFormPass(TComponent* owner) : TForm(owner) {
  BuildFormFromDescription(this, *this, myUnitPass.Description());
}

TNotifyEvent TFormPass::FindMethod(std::string_view name) {
  static const std::vector<PublishedMethod<TFormPass>> methods = {
      {"Button1Click", &TFormPass::Button1Click}, {"Button2Click", &TFormPass::Button2Click},
      {"cbPassClick", &TFormPass::cbPassClick},   {"FormCreate", &TFormPass::FormCreate},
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
  };
  return BindPublishedField(*this, fields, name, component);
}

void TFormPass::FormCreate(TComponent*) {
  const std::u16string path = ParamStr(1);
  Panel1->SetCaption((IsEncryptMode(ParamStr(2)) ? u"加密：" : u"解密：") + path);
  Panel1->SetHint(path);
}

void TFormPass::cbPassClick(TComponent*) {
  const char16_t mask = cbPass->Checked() ? u'\0' : u'*';
  lbePass->SetPasswordChar(mask);
  lbePass2->SetPasswordChar(mask);
}

void TFormPass::Button1Click(TComponent*) {
  const std::u16string path = ParamStr(1);
  const std::u16string problem = CheckPictureFile(path);
  if (!problem.empty()) {
    ShowErrorBox(problem);
    Close();
    return;
  }
  const std::u16string password = lbePass->Text();
  const std::u16string refusal = CheckPasswordPair(password, lbePass2->Text());
  if (!refusal.empty()) {
    ShowErrorBox(refusal);
    return;
  }
  if (!IsRepresentableInCodePage(password, AnsiCodePage()) &&
      !AskToUsePasswordOutsideCodePage(AnsiCodePage())) {
    return;  // the entries stay, to be changed
  }
  // "No" to a suspicious result keeps the window open with the entries.
  if (!TransformPicture(path, ParamStr(2), password, AskToWriteAnyway)) return;
  Close();
}

void TFormPass::Button2Click(TComponent*) { Close(); }

void TFormPass::Label7Click(TComponent*) { ShellOpen(Label7->Caption()); }
