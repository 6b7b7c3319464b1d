#pragma once
// The job every program the driver starts belongs to. It ends them when its
// last handle closes, that is when the driver ends, however it ends: a driver
// killed by a test's time limit takes its programs along instead of leaving a
// window behind that would take the next test's files. Programs those
// programs start themselves break away from it (the shell's handlers, say).
#include <windows.h>

// Puts the process, started suspended, into the job; false if it cannot
// (the process then runs outside it).
bool JoinDriverJob(HANDLE process);
