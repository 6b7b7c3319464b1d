#pragma once
// The check of a password and its confirmation, shared by every front end so
// they refuse the same pairs with the same words.
#include <string>


// The message of the first problem (no password, no confirmation, the two
// differ), or empty when the password can be used.
std::u16string CheckPasswordPair(const std::u16string& password,
                                 const std::u16string& confirmation);
