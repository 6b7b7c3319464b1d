#pragma once
// Which catalogue text each caption of the three windows takes. The window
// descriptions hold the Chinese captions; once a window is built, its
// captions are put in the user's language from these tables, so a caption
// of a description and its row of the catalogue say the same thing
// (checked against the .form files by a test).
#include <cstddef>
#include <iterator>

#include "text/UserTextTable.h"

// One caption: the component's name in the description, the property
// ("Caption", "Hint", "EditLabel.Caption", or a list column's
// "Columns[n].Caption") and the text it takes.
struct FormWord {
  const char* component;
  const char* property;
  Text text;
};

struct FormWords {
  const char* form;  // the description's root component
  const FormWord* words;
  size_t count;
  const FormWord* begin() const { return words; }
  const FormWord* end() const { return words + count; }
};

inline constexpr FormWord kMainWindowWords[] = {
    {"FormMain", "Caption", Text::ProductName},
    {"GroupBox1", "Caption", Text::MainVerbsGroup},
    {"lvType", "Columns[0].Caption", Text::MainPictureTypeColumn},
    {"Button2", "Caption", Text::MainAddVerbs},
    {"Button3", "Caption", Text::MainRemoveVerbs},
    {"cbCurrentUser", "Caption", Text::MainCurrentUserOnly},
    {"Button4", "Caption", Text::MainAbout},
    {"btnGuide", "Caption", Text::MainGuide},
    {"Button1", "Caption", Text::MainClose},
    {"lblLanguage", "Caption", Text::MainLanguageLabel},
    {"btnChoosePictures", "Caption", Text::ChoosePicturesButton},
    {"lblDropHint", "Caption", Text::DropPicturesHint},
};

inline constexpr FormWord kAboutWindowWords[] = {
    {"FormAbout", "Caption", Text::AboutCaption},
    {"Label1", "Caption", Text::AboutDescription},
    {"GroupBox1", "Caption", Text::AboutHelpAndLicence},
    {"Label4", "Caption", Text::AboutGuideLabel},
    {"Label2", "Caption", Text::AboutGuideLink},
    {"Label5", "Caption", Text::AboutLicenceLabel},
    {"Label6", "Caption", Text::AboutLicenceLink},
    {"Button1", "Caption", Text::AboutOk},
};

inline constexpr FormWord kPasswordWindowWords[] = {
    {"FormPass", "Caption", Text::ProductName},
    {"lbePass", "EditLabel.Caption", Text::PassPasswordLabel},
    {"lbePass2", "EditLabel.Caption", Text::PassPasswordAgainLabel},
    {"lblForget", "Caption", Text::ForgottenPassword},
    {"cbPass", "Caption", Text::PassShowPassword},
    {"cbSubFolders", "Caption", Text::PassSubFolders},
    {"Label7", "Caption", Text::PassGuideLink},
    {"Button1", "Caption", Text::PassOk},
    {"Button2", "Caption", Text::PassCancel},
};

inline constexpr FormWords kMainWindow{"FormMain", kMainWindowWords, std::size(kMainWindowWords)};
inline constexpr FormWords kAboutWindow{"FormAbout", kAboutWindowWords, std::size(kAboutWindowWords)};
inline constexpr FormWords kPasswordWindow{"FormPass", kPasswordWindowWords, std::size(kPasswordWindowWords)};
