#include "ui/UnitAbout.h"

#include "formstore/myUnitAbout.h"
#include "VornikVersion.h"
#include "platform/runtime/Shell.h"
#include "platform/runtime/Utf.h"
#include "text/UserTexts.h"
#include "ui/FormLanguage.h"
#include "ui/ProgramDocuments.h"
#include "ui/UnitMain.h"

TFormAbout* FormAbout = nullptr;

const TComponentClass TFormAbout::Class{"TFormAbout", &TForm::Class, nullptr};

TFormAbout::TFormAbout(TComponent* owner) : TForm(owner) {
  BuildFormFromDescription(this, *this, myUnitAbout.Description(), kAboutWindow);
}

TNotifyEvent TFormAbout::FindMethod(std::string_view name) {
  static const std::vector<PublishedMethod<TFormAbout>> methods = {
      {"FormCreate", &TFormAbout::FormCreate},   {"Button1Click", &TFormAbout::Button1Click},
      {"Label2Click", &TFormAbout::Label2Click}, {"Label6Click", &TFormAbout::Label6Click},
      {"Label7Click", &TFormAbout::Label7Click},
  };
  return FindPublishedMethod(this, methods, name);
}

bool TFormAbout::BindField(std::string_view name, TComponent* component) {
  static const std::vector<PublishedField<TFormAbout>> fields = {
      VORNIK_PUBLISHED_FIELD(TFormAbout, GroupBox1), VORNIK_PUBLISHED_FIELD(TFormAbout, Button1),
      VORNIK_PUBLISHED_FIELD(TFormAbout, Panel1),    VORNIK_PUBLISHED_FIELD(TFormAbout, Label1),
      VORNIK_PUBLISHED_FIELD(TFormAbout, Label2),    VORNIK_PUBLISHED_FIELD(TFormAbout, Label4),
      VORNIK_PUBLISHED_FIELD(TFormAbout, Label5),    VORNIK_PUBLISHED_FIELD(TFormAbout, Label6),
      VORNIK_PUBLISHED_FIELD(TFormAbout, Label7),    VORNIK_PUBLISHED_FIELD(TFormAbout, Image1),
  };
  return BindPublishedField(*this, fields, name, component);
}

void TFormAbout::FormCreate(TComponent*) { ShowNameAndVersion(); }

void TFormAbout::Reword() {
  PutInUserLanguage(*this, kAboutWindow);
  ShowNameAndVersion();
}

void TFormAbout::ShowNameAndVersion() {
  // In password mode there is no main window: the panel stays empty.
  Panel1->SetCaption(FormMain != nullptr ? FormMain->Caption() : std::u16string());
  // The version comes from the build, so the description cannot fall behind it.
  Label1->SetCaption(Say<Text::AboutVersion>(Utf8ToUtf16(VORNIK_VERSION_TEXT), Words(Text::AboutDescription)));
}

void TFormAbout::Button1Click(TComponent*) { Close(); }

// The two links open the documents beside the program, which are there
// wherever it was installed or unzipped; no address is given that might
// lead nowhere.
void TFormAbout::Label2Click(TComponent*) { OpenUserGuide(Handle()); }

void TFormAbout::Label6Click(TComponent*) { OpenProgramDocument(kLicenceFileName, Handle()); }

void TFormAbout::Label7Click(TComponent*) { ShellOpen(Label7->Caption()); }
