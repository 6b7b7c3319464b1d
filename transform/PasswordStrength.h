#pragma once
// A remark on a password that is easy to guess, for a hint beside the
// entries. It never refuses anything: pictures already encrypted must open
// with whatever password they were given.
#include <string>


// Fewer characters than this make a password short.
inline constexpr size_t kLeastGoodPasswordLength = 8;

// The hint for a weak password (a common one, a short one, one of digits
// only, of one letter case only or of one repeated character), or empty.
// Nothing for an empty password: the entries ask for one.
std::u16string WeakPasswordHint(const std::u16string& password);
