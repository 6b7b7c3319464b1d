#pragma once
// Pictures read, decrypted and decoded away from the window's thread, so a
// slow disk or a large picture never stops a window from answering.
#include <windows.h>

#include <cstdint>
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

// Reads, decrypts and decodes on the calling thread, which must have COM
// initialised; the decrypted bytes are wiped as soon as the pixels are there.
PictureOnScreen LoadPictureOnScreenHere(const std::u16string& path, const ViewKey& key);

// Whether the key opens the picture: read and decrypted as a load does, on
// a thread of its own, but not decoded; the decrypted bytes are wiped at
// once (what a wrong password gives shows only once decrypted). content and
// problem are set, never pixels. The calling thread's windows keep painting
// and answering meanwhile; they take no input, as under a modal box.
PictureOnScreen CheckPictureOpens(const std::u16string& path, const ViewKey& key);

// What a loader posts to its window: lParam is a LoadedPicture* the window
// takes over (delete it, which wipes the pixels).
struct LoadedPicture {
  uint64_t ticket = 0;
  PictureOnScreen picture;
  // The request's own key, when it had one (and only it was tried).
  std::shared_ptr<ViewKey> ownKey;
};

// Loads one picture at a time for a window, the latest asked for winning:
// a request made while others are under way supersedes those still waiting,
// and the result of one overtaken is wiped, never posted. Up to two threads
// load at once, so a picture held by a stalled disk does not hold the next.
class PictureLoader {
 public:
  PictureLoader(HWND window, UINT message, std::shared_ptr<ViewKey> key);
  // Another password of the session: tried, after the ones before it, on
  // every picture the first cannot open.
  void AddKey(std::shared_ptr<ViewKey> key);
  ~PictureLoader();
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  // The ticket comes back with the result. With a key of its own, only
  // that key is tried.
  void Request(const std::u16string& path, uint64_t ticket, std::shared_ptr<ViewKey> ownKey = nullptr);
  // Nothing more is posted; waits up to waitMs for the threads at work.
  // Returns false when one is still busy (its result will be wiped).
  bool Stop(DWORD waitMs);

  struct State;

 private:
  std::shared_ptr<State> state_;
};
