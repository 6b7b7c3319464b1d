#pragma once
// The viewer: one picture at a time, decrypted in memory, in a window of its
// own; the arrows walk the folder's pictures with the same key. Nothing it
// shows is written anywhere: no file, no clipboard, no recent documents.
#include <functional>
#include <memory>
#include <string>

#include "transform/ViewedPicture.h"
#include "ui/PictureLoader.h"

enum class FirstPicture {
  Any,
  // Only a plain picture: one that needs a password is left to it.
  PlainOnly,
};
// Called in place of showing the window when the first picture cannot be
// shown; with what keeps it off, for the user.
using FirstPictureRefused = std::function<void(const std::u16string& problem)>;

// Opens the viewer on path with key. Every picture, the first too, is
// loaded off the window's thread by the viewer's own loader; the window
// shows once the first is there, or goes without showing. The window asks
// the thread's message loop to end as it goes, wiping the pictures and the
// keys. False when no window could be made.
// shown, if given, is called as the window shows: the window that asked for
// the password stays in sight until then.
bool OpenViewer(const std::u16string& path, std::shared_ptr<ViewKey> key, FirstPicture first,
                FirstPictureRefused refused, std::function<void()> shown = nullptr);
