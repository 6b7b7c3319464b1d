#pragma once
// The text console of the command-line front end: UTF-16 lines out, lines in.
#include <cstdint>
#include <string>

enum class ConsoleStream { Output, Error };

// Writes the text and a line break. A terminal gets the characters as such;
// a pipe or file gets UTF-8.
void WriteLine(ConsoleStream stream, const std::u16string& text);

// True when standard input is an interactive terminal.
bool StdinIsTerminal();
// True when standard error is one: progress is shown only there.
bool StderrIsTerminal();
// Replaces the current line of standard error with the text (no line break);
// an empty text clears it.
void WriteProgress(const std::u16string& text);

enum class InputLine {
  Text,     // a line was read
  End,      // the input ended before any character or line break
  NotText,  // the bytes are not valid in the input's encoding
};

// Shows the prompt on the terminal and reads one line without echoing it.
InputLine ReadHiddenLine(const std::u16string& prompt, std::u16string& line);

// Reads one line of standard input without its line break. The bytes are
// decoded in StdinCodePage(); a UTF-8 byte-order mark at the start of the
// input says UTF-8 instead and is dropped. Bytes that are not valid there are
// refused, not replaced: a guessed password would key the pictures wrongly.
InputLine ReadStdinLine(std::u16string& line);

// The code page that piped bytes are taken in: on Windows the console's input
// code page, or the ANSI code page when there is no console; elsewhere UTF-8.
uint32_t StdinCodePage();
