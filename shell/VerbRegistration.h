#pragma once
// The Explorer verbs (their key names are in VerbRegistration.cpp): encrypt,
// decrypt and view for the picture types, encrypt and decrypt for folders,
// written below a registry root (HKEY_CLASSES_ROOT for every user, or an
// open HKEY_CURRENT_USER\Software\Classes for one) and removed again. They show no
// message: the caller decides what to tell whom. The keys' names are the same
// in every language; Explorer's menu shows the verbs in the language of the
// user who added them last.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/VerbCommandLine.h"

// The main window's row for folders, after the picture kinds' rows.
inline constexpr std::u16string_view kFolderVerbsCaption = u"文件夹";

// One line of the main window's list: a picture kind's caption ("Bmp") or
// kFolderVerbsCaption, and whether it is ticked. Only ticked lines are touched.
struct VerbChoice {
  std::u16string caption;
  bool ticked = false;
};

// Where the verbs go: below HKEY_CLASSES_ROOT for every user (needs
// administrator rights), or below HKEY_CURRENT_USER\Software\Classes for the
// current user only, which needs none and which Explorer merges into
// HKEY_CLASSES_ROOT for that user. Key() is null when the user's classes
// cannot be opened.
class VerbRoot {
 public:
  explicit VerbRoot(bool currentUser);
  ~VerbRoot();
  VerbRoot(const VerbRoot&) = delete;
  VerbRoot& operator=(const VerbRoot&) = delete;
  HKEY Key() const { return key_; }

 private:
  HKEY key_ = nullptr;
  HKEY opened_ = nullptr;
};

// What to run after a change, once per call: tells Explorer to read the
// associations again (replaceable so that tests can count the notices).
using AssociationsNotifier = std::function<void()>;
void NotifyExplorerOfAssociations();

// Where one line's verbs go: a class key below the root, the placeholder its
// commands take, and whether the view verb goes there too.
struct VerbPlace {
  std::u16string classKey;
  std::u16string_view placeholder;
  bool withView = false;
};
// A picture kind's places: the caption's class ("Bmpfile"), the class Windows
// uses for the type if any (PictureKinds), and
// SystemFileAssociations\.<extension>, which Windows 10 and 11 read whatever
// application owns the type. The folder line's: Directory ("%1") and
// Directory\Background ("%V"). Any other caption: its class alone.
std::vector<VerbPlace> VerbPlacesOf(const std::u16string& caption);

// Writes the verbs running programPath in every place of every ticked line.
// Stops at the first line whose first encrypt verb cannot be created and
// returns false; later failures of the same line go unreported, as they
// would need another key to be refused. Notifies once either way.
bool RegisterShellVerbs(HKEY root, const std::vector<VerbChoice>& choices,
                        const std::u16string& programPath,
                        const AssociationsNotifier& notify = NotifyExplorerOfAssociations);

// Removes the verbs of every ticked line whose first place has the encrypt
// verb, from all its places. Stops at the first such encrypt verb it cannot
// delete and returns false. Notifies once either way.
bool UnregisterShellVerbs(HKEY root, const std::vector<VerbChoice>& choices,
                          const AssociationsNotifier& notify = NotifyExplorerOfAssociations);

// Whether the type's encrypt verb of ours is below the root (in the class
// named after its caption, where both verbs are written and where removing
// looks). Reads only.
bool ShellVerbsInstalled(HKEY root, const std::u16string& caption);

// The classes as they stand for all users or for the current user alone,
// opened for reading (null when they cannot be): for all users the machine's
// HKEY_LOCAL_MACHINE\Software\Classes, since HKEY_CLASSES_ROOT shows the
// user's own verbs too on Windows (Wine keeps them apart).
class InstalledVerbsRoot {
 public:
  explicit InstalledVerbsRoot(bool currentUser);
  ~InstalledVerbsRoot();
  InstalledVerbsRoot(const InstalledVerbsRoot&) = delete;
  InstalledVerbsRoot& operator=(const InstalledVerbsRoot&) = delete;
  HKEY Key() const { return key_; }

 private:
  HKEY key_ = nullptr;
};
