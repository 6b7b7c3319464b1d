#pragma once
// Turns the user's requests to stop (Ctrl-C, SIGTERM, SIGHUP; console control
// events on Windows) into a flag that long work polls, so it can stop and
// clean up instead of dying half-way. Natively SIGXFSZ is ignored as well, so
// that a write past the file-size limit fails with a message.
#include <atomic>

// Installs the handlers once and returns the flag they set. A repeated
// request, the same or another, adds nothing: the stop is already under way
// and takes at most a piece and the removal of the scratch file, while ending
// the process then would leave that file behind and report nothing. So a
// second Ctrl-C is as good as the first. Natively SIGQUIT (Ctrl-\) still ends
// the process at once; the next run in that folder removes what it leaves.
// Windows ends the process itself shortly after the console is closed or the
// user logs off: the handler holds those events a moment for the clean-up.
// Natively the handlers restart interrupted system calls, so a line being
// written when a signal comes is not lost, nor are the lines after it.
const std::atomic<bool>* StopOnInterruption();

// Before StopOnInterruption, while nothing has been changed: a request to
// stop ends the process at once, with exitCode on Windows. A program waiting
// for a piped password has no piece to stop between, and Windows' default
// handler would end it with STATUS_CONTROL_C_EXIT, but Wine's ends it with
// exit code 0, as if all had been done. Natively the signals keep their
// default action, which ends the process by the signal (never exit code 0).
void EndOnInterruption(int exitCode);
