#include "app/SelectionNames.h"

#include "platform/runtime/UserChannel.h"

SelectionNames SelectionNamesFor(bool encrypt) {
  SelectionNames names;
  names.user = CurrentUserId();
  const std::u16string stem =
      u"Vornik.Selection." + CurrentSessionId() + u"." + names.user + (encrypt ? u".encrypt" : u".decrypt");
  names.mutex = u"Local\\" + stem;
  names.channel = stem;
  return names;
}
