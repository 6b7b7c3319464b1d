// viewpicture PICTURE PASSWORD: the viewer alone, without the password
// window, for the tests and the bench. Exit codes: the viewer's when it was
// shown, 3 for the wrong password, 4 for a picture that cannot be shown.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <memory>

#include "platform/runtime/WideText.h"
#include "ui/ViewerWindow.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fwprintf(stderr, L"usage: viewpicture PICTURE PASSWORD\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::u16string path = FromWide(argv[1]);
  auto key = std::make_unique<ViewKey>(FromWide(argv[2]));
  PictureOnScreen first = LoadPictureOnScreen(path, *key);
  if (first.content == ViewedContent::WrongPassword) return 3;
  if (first.decoded.pixels.Empty()) {
    std::fwprintf(stderr, L"%ls\n", WideText(first.problem));
    return 4;
  }
  return RunViewer(path, std::move(key), std::move(first));
}
