#pragma once
// What can be told of a picture before any password is typed: whether its
// payload already looks like what the chosen action would make of it. The
// payload check needs no key, so a front end can warn when it opens rather
// than after the password was typed twice; the question before writing
// stays, for the password can still surprise (a wrong one).
#include <string>
#include <vector>

#include "transform/PayloadCheck.h"
#include "transform/Suspicion.h"

// What the picture's payload looks like: Unknown for a picture the check
// cannot judge, a file of no picture kind, or one that cannot be read.
PayloadLook LookAtPicture(const std::u16string& path);

// LooksEncrypted when encrypting a picture whose payload looks scrambled,
// LooksPlain when decrypting one that looks plain, otherwise None (a
// picture the check cannot judge, or a file that cannot be read: the
// transformation's own checks report it).
Suspicion LookBeforePassword(const std::u16string& path, bool encrypt);

// What the pictures that look wrong for the action have in common, and how
// many they are, for one line above the password entries; and how many are
// read-only, which nothing will change.
struct EarlyLook {
  Suspicion suspicion = Suspicion::None;
  size_t count = 0;
  size_t readOnly = 0;
};
EarlyLook LookBeforePassword(const std::vector<std::u16string>& paths, bool encrypt);

// The warning for one picture or for several (Text::LooksEncrypted and its
// kin); read-only pictures first, since they will not be written at all
// (platform/runtime/FileSystem.h says how, per system); empty for none.
std::u16string EarlyLookText(const EarlyLook& look);
