#pragma once
// The viewer: one picture at a time, decrypted in memory, in a window of its
// own; the arrows walk the folder's pictures with the same key. Nothing it
// shows is written anywhere: no file, no clipboard, no recent documents.
#include <memory>
#include <string>

#include "transform/ViewedPicture.h"
#include "ui/PictureDecoding.h"

// A picture ready for the screen, or what keeps it off.
struct PictureOnScreen {
  ViewedContent content = ViewedContent::Unreadable;
  DecodedPicture decoded;
  // Set when there is nothing to show; for the user.
  std::u16string problem;
};

inline constexpr char16_t kOtherPasswordNotice[] = u"这张图片的密码不同";

// Reads, decrypts and decodes; the decrypted bytes are wiped as soon as the
// pixels are there. COM must be initialised on the calling thread.
PictureOnScreen LoadPictureOnScreen(const std::u16string& path, const ViewKey& key);

// Shows the picture already loaded from path until the window is closed,
// then wipes it and the key. Returns the exit code.
int RunViewer(const std::u16string& path, std::unique_ptr<ViewKey> key, PictureOnScreen first);
