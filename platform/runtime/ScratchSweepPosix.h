#pragma once
// Removing the scratch files that killed runs of ours left in a folder.
#include <string>

// Scratch files are locked by the run that writes them; a marked one of our
// user's that can be locked belongs to a run that was killed and is removed.
// Anything else in the folder, any name not of our form, another user's file
// (even for root) and every file where no lock is to be had (a live run's
// file cannot be told from a killed one's there) is left alone.
void RemoveStaleScratchFiles(const std::string& folder);
