#pragma once
// vornik-cli's work on its files: wildcards expanded on Windows (its shells
// leave them to the program), each file once however often it is named, a
// line per file, progress on a terminal, a summary at the end.
#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "transform/FolderPictures.h"

// The files the arguments name. On Windows a last path part with * or ?
// becomes the matching files, in name order; a pattern that matches nothing
// stays as it is, to be reported. Elsewhere the shell has done this.
std::vector<std::u16string> ExpandFileArguments(const std::vector<std::u16string>& args);

// The files in order, each only the first time it is named.
std::vector<std::u16string> WithoutRepeats(const std::vector<std::u16string>& files);

struct CliBatchSettings {
  bool encrypt = false;
  bool force = false;  // write results the payload check finds suspicious
  bool quiet = false;  // only the failures
  // Set by an interruption: the file in hand is left as it was, the rest untouched.
  const std::atomic<bool>* cancel = nullptr;
};

// True when every file was done or skipped and every folder read. `unusable`
// names files to report without touching them, with the reason.
bool RunCliBatch(const ExpandedSelection& listed, const CliBatchSettings& settings,
                 const std::u16string& password, const std::set<std::u16string>& unusable,
                 const std::u16string& unusableReason);
