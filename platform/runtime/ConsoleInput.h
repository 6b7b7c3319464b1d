#pragma once
// Shared by the per-system console files: the start of piped input.
#include <cstddef>
#include <string>

// The length of a UTF-8 byte-order mark that starts the input (3), or 0. Only
// the first line read can carry one; later calls give 0.
size_t ByteOrderMarkLength(const std::string& line);
