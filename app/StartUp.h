#pragma once
// The program's start-up: the units in their fixed order, the application
// object, the windows the command line asks for, the message loop and the
// units' finalisation. Returns the process exit code.
int RunProgram();
