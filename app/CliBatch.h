#pragma once
// vornik-cli's work on its files: wildcards expanded on Windows (its shells
// leave them to the program), a line per file, progress on a terminal, a
// summary at the end.
#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "transform/FolderPictures.h"
#include "transform/PictureKey.h"

// The files the arguments name. On Windows a last path part with * or ?
// becomes the matching files, in name order; a pattern that matches nothing
// stays as it is, to be reported. Elsewhere the shell has done this.
std::vector<std::u16string> ExpandFileArguments(const std::vector<std::u16string>& args);

struct CliBatchSettings {
  bool encrypt = false;
  bool force = false;  // write results the payload check finds suspicious
  bool quiet = false;  // only the failures
  // Set by an interruption: the file in hand is left as it was, the rest untouched.
  const std::atomic<bool>* cancel = nullptr;
};

// The files to do, once what can be said before the password was said.
struct CliPlan {
  ExpandedSelection listed;  // its files: those still to do
  size_t refused = 0;        // failed already, a line each
  size_t named = 0;          // all files, for the summary
};

// Says, before the password is asked for, what needs none: files to leave
// alone (`unusable`, with the reason), read-only pictures, and pictures
// named on the command line that already look like what the action would
// make of them (transform/PictureLook.h), which stay unchanged unless
// --force, whose line then says they will be done anyway.
CliPlan SayBeforePassword(ExpandedSelection listed, const CliBatchSettings& settings,
                          const std::set<std::u16string>& unusable, const std::u16string& unusableReason);

// True when every file of the plan was done or skipped and every folder read.
// key: derived once for the run; null when the plan has no files left.
bool RunCliBatch(const CliPlan& plan, const CliBatchSettings& settings, const PictureKey* key);
