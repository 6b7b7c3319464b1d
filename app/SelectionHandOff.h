#pragma once
// One password window for a selection: Explorer starts the program once per
// selected picture. The first instance of a user's session and mode shows
// the window; the instances that start while it waits for the password hand
// their path to it and end without showing anything. Once the work begins,
// later instances make a window of their own.
#include <memory>
#include <string>

#include "ui/PictureSelection.h"

// `file` is the picture's full path: the instance that shows it may have
// been started in another folder. False when the picture went to another
// instance, which shows it.
// Otherwise `feed` brings the pictures that join this instance's window,
// which shows at once and grows as they arrive.
bool JoinSelection(const std::u16string& file, bool encrypt, std::unique_ptr<SelectionFeed>& feed);
