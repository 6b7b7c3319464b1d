#pragma once
// The text console of the command-line front end: UTF-16 lines out, lines in.
#include <string>

enum class ConsoleStream { Output, Error };

// Writes the text and a line break. A terminal gets the characters as such;
// a pipe or file gets UTF-8.
void WriteLine(ConsoleStream stream, const std::u16string& text);

// True when standard input is an interactive terminal.
bool StdinIsTerminal();

// Shows the prompt on the terminal and reads one line without echoing it.
// False at end of input.
bool ReadHiddenLine(const std::u16string& prompt, std::u16string& line);

// Reads one line of standard input, taken as UTF-8, without its line break.
// False when the input ended before any character or line break.
bool ReadStdinLine(std::u16string& line);
