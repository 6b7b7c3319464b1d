#pragma once
// The viewer: one picture at a time, decrypted in memory, in a window of its
// own; the arrows walk the folder's pictures with the same key. Nothing it
// shows is written anywhere: no file, no clipboard, no recent documents.
#include <memory>
#include <string>

#include "transform/ViewedPicture.h"
#include "ui/PictureLoader.h"

// Shows the picture already loaded from path until the window is closed,
// then wipes it and the key. Pictures walked to are loaded off the window's
// thread. Returns the exit code.
int RunViewer(const std::u16string& path, std::unique_ptr<ViewKey> key, PictureOnScreen first);
