#include <cstdlib>

#include "platform/runtime/LanguageChoice.h"

void ChooseUserLanguage() {
  SetUserLanguage(LanguageFromLocaleVariables(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
}
