#pragma once
// The names under which the instances of one user's session and mode find
// each other to share a selection: the mutex the gathering instance holds
// and the channel it listens on, both private to that user.
#include <string>

struct SelectionNames {
  std::u16string mutex;
  std::u16string channel;
  std::u16string user;  // empty when the process's user is unknown
};

SelectionNames SelectionNamesFor(bool encrypt);
