#pragma once
// Pictures and folders brought to the main window (dropped on it, or chosen
// in its file dialog) open one password window for all of them, as the
// Explorer verbs would; what they look like says whether to encrypt or
// decrypt (transform/ActionByLook.h), and the user is asked when they
// disagree.
#include <windows.h>

#include <string>
#include <vector>

// Shows the password window over the owner until it closes. Nothing happens
// while another such window is open.
void WorkOnBroughtPictures(const std::vector<std::u16string>& paths, HWND owner);
