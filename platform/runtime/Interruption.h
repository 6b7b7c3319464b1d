#pragma once
// Turns the user's requests to stop (Ctrl-C, SIGTERM, SIGHUP; console control
// events on Windows) into a flag that long work polls, so it can stop and
// clean up instead of dying half-way. Natively SIGXFSZ is ignored as well, so
// that a write past the file-size limit fails with a message.
#include <atomic>

// Installs the handlers once and returns the flag they set. A second request
// while the first is being honoured ends the process as the system would.
const std::atomic<bool>* StopOnInterruption();
