#pragma once
// The command line of the Explorer verbs, both ends of it: the command that
// the verb registration writes below a class key, and the reading of the
// arguments that Explorer then starts the program with. Portable: nothing
// here touches the registry.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class VerbAction { Encrypt, Decrypt, View };

// The command of a verb: the program's path in quotes, then the mode digit
// after the placeholder in quotes ("0" encrypts, "1" decrypts), or the view
// switch `--view` before it, so that a mode digit after it keeps its
// meaning. Explorer puts a file's or folder's path for "%1" and the folder a
// background menu belongs to for "%V".
std::u16string VerbCommand(const std::u16string& programPath, VerbAction action,
                           std::u16string_view placeholder = u"%1");

// "0" encrypts; every other text, an empty one included, decrypts. Read
// once where a mode digit comes in (the command line); the rest of the
// program speaks of encrypt as a bool.
bool IsEncryptMode(const std::u16string& modeDigit);

// What the program was started for: a picture or folder and what to do
// with it.
struct VerbRequest {
  VerbAction action = VerbAction::Decrypt;
  std::u16string path;
};

// Reads the arguments after the program's own name: none asks for nothing
// (the main window); `--view` and a path ask to view it; otherwise the first
// is the path and the second the mode digit (IsEncryptMode; missing, it
// decrypts), and any further ones are ignored.
std::optional<VerbRequest> ReadVerbArguments(const std::vector<std::u16string>& arguments);
