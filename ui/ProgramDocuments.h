#pragma once
// The documents beside the program, as the setup program and the portable
// zip put them: the users' guide in each language, which F1 opens in every
// window, and the licence.
#include <windows.h>

#include <string>

#include "text/Language.h"

inline constexpr char16_t kUserGuideFileName[] = u"UserGuide.txt";
inline constexpr char16_t kEnglishUserGuideFileName[] = u"UserGuide.en.txt";
inline constexpr char16_t kLicenceFileName[] = u"LICENSE.txt";

// The guide's file name for a language.
const char16_t* UserGuideFileName(Language language);

// The full path of a file of that name beside the running program.
std::u16string BesideProgram(const std::u16string& fileName);

// Opens the document in the system's viewer for its type; a missing one is
// said in a box over the owner (which may be null). Needs no application
// object, so any window can call it.
void OpenProgramDocument(const std::u16string& fileName, HWND owner);
// The guide in the language the program speaks.
inline void OpenUserGuide(HWND owner) { OpenProgramDocument(UserGuideFileName(UserLanguage()), owner); }
