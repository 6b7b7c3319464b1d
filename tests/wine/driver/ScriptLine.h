#pragma once
// One line of a driver script, taken apart argument by argument.
//
// Words are separated by blanks. A text argument runs to the end of the line
// (or, where the command says so, to a stop character) with the blanks around
// it removed; a text that starts with a double quote ends at the next
// unescaped double quote, and inside it \" \\ and \$ stand for " \ and $
// while any other backslash is kept as it is (so Windows paths need no
// doubling). In every argument ${NAME} is replaced by the environment
// variable NAME. Mistakes throw StepFailure.
#include <string>

class ScriptLine {
 public:
  explicit ScriptLine(std::wstring text);

  // True when nothing but blanks is left.
  bool AtEnd();
  // True, and the character consumed, when it comes next after blanks.
  bool Take(wchar_t character);
  // Fails when anything but blanks is left.
  void ExpectEnd();

  std::wstring Word(const wchar_t* what);
  unsigned long Number(const wchar_t* what);
  bool Flag(const wchar_t* what);
  // A text argument; unquoted, it stops before `stop` when that is not 0.
  std::wstring Text(const wchar_t* what, wchar_t stop = 0);
  // The rest of the line as written, variables replaced, quotes kept.
  std::wstring Rest(const wchar_t* what);

 private:
  void SkipBlanks();
  std::wstring Expand(const std::wstring& raw) const;
  std::wstring QuotedText(const wchar_t* what);

  std::wstring text_;
  size_t position_ = 0;
};

// The text as a quoted script argument, so reports show blanks and empties.
std::wstring Quoted(const std::wstring& text);
