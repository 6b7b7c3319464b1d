// vornik.exe: started from a picture's context menu with the picture's path
// and a mode digit, it asks for the password (with --view before the path, to
// show the picture decrypted in memory); started without arguments, it
// sets up the context-menu verbs.
#include <windows.h>

#include "app/StartUp.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunProgram(); }
