#pragma once
// A driver script taken apart into steps before any of them runs, so a
// mistake on its last line stops it before the first.
#include <string>
#include <vector>

enum class Command {
  Start, Window, ExpectVisible, ExpectGone, SetText, ExpectText, Click, ClickStatic, Check, ExpectChecked,
  ExpectShown, ExpectBelow, ExpectPasswordChar, Box, BoxShot, Answer, AnswerForTheRest, Choose, NoBox, ListCount, ListChecked, ListCheck, ListText, Exit,
  Kill, Screenshot, Sleep, Timeout, StartMany, Attach, AttachWhere, FormCount, ExitOthers, AwaitText, AwaitProgress, ExpectLine, LineCount,
  TypeText, ExpectFocus, AccessKey, PressKey, Folder, Run, ExpectColour, ExpectTitle, MakeFile, RemoveFile,
  AwaitTitle, Wheel, DoubleClick, ExpectFullscreen, ExpectCentred, Fits
};

struct Step {
  size_t line = 0;      // counted from 1, comment and blank lines included
  std::wstring source;  // as written, for the report
  Command command = Command::Kill;
  std::wstring name;    // form or control
  std::wstring text;    // text, command line or file name
  bool hasCaption = false;
  std::wstring caption;
  unsigned long number = 0;  // count, item index, exit code or time
  unsigned long high = 0;    // upper end of a range starting at number
  bool hasTimeout = false;
  unsigned long timeoutMs = 0;
  bool flag = false;
  wchar_t character = 0;
  std::vector<std::wstring> names;  // controls a step leaves out
};

// A line that is no valid step.
struct ScriptError {
  size_t line;
  std::wstring source;
  std::wstring message;
};

// Throws ScriptError at the first line that is no valid step.
std::vector<Step> ParseScript(const std::vector<std::wstring>& lines);
