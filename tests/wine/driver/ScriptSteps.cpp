#include "ScriptSteps.h"

#include <windows.h>

#include <utility>

#include "ScriptLine.h"
#include "StepFailure.h"

namespace {
void OptionalTimeout(ScriptLine& line, Step& step) {
  step.hasTimeout = !line.AtEnd();
  if (step.hasTimeout) step.timeoutMs = line.Number(L"timeout in ms");
}

void FormName(ScriptLine& line, Step& step) { step.name = line.Word(L"form name"); }
void ControlName(ScriptLine& line, Step& step) { step.name = line.Word(L"control name"); }

void ListItem(ScriptLine& line, Step& step) {
  step.name = line.Word(L"list view name");
  step.number = line.Number(L"item index");
}

struct Grammar {
  const wchar_t* word;
  Command command;
  void (*parse)(ScriptLine&, Step&);
};

const Grammar kGrammar[] = {
    {L"start", Command::Start, [](ScriptLine& line, Step& step) { step.text = line.Rest(L"command line"); }},
    {L"window", Command::Window,
     [](ScriptLine& line, Step& step) {
       FormName(line, step);
       OptionalTimeout(line, step);
     }},
    {L"expectvisible", Command::ExpectVisible, FormName},
    {L"expectgone", Command::ExpectGone,
     [](ScriptLine& line, Step& step) {
       FormName(line, step);
       OptionalTimeout(line, step);
     }},
    {L"settext", Command::SetText,
     [](ScriptLine& line, Step& step) {
       ControlName(line, step);
       step.text = line.Text(L"text");
     }},
    {L"expecttext", Command::ExpectText,
     [](ScriptLine& line, Step& step) {
       ControlName(line, step);
       step.text = line.Text(L"text");
     }},
    {L"click", Command::Click, ControlName},
    {L"clickstatic", Command::ClickStatic, ControlName},
    {L"check", Command::Check, ControlName},
    {L"expectchecked", Command::ExpectChecked,
     [](ScriptLine& line, Step& step) {
       ControlName(line, step);
       step.flag = line.Flag(L"check state");
     }},
    {L"expectbelow", Command::ExpectBelow,
     [](ScriptLine& line, Step& step) {
       ControlName(line, step);
       step.text = line.Word(L"control above");
     }},
    {L"expectshown", Command::ExpectShown,
     [](ScriptLine& line, Step& step) {
       ControlName(line, step);
       step.flag = line.Flag(L"shown state");
     }},
    {L"expectpasswordchar", Command::ExpectPasswordChar,
     [](ScriptLine& line, Step& step) {
       ControlName(line, step);
       const std::wstring text = line.Text(L"password character");
       if (text.size() != 1) throw StepFailure(L"the password character must be one character or 0");
       step.character = text == L"0" ? L'\0' : text.front();
     }},
    {L"box", Command::Box,
     [](ScriptLine& line, Step& step) {
       step.text = line.Text(L"message box text", L'|');
       step.hasCaption = line.Take(L'|');
       if (step.hasCaption) step.caption = line.Text(L"message box caption");
     }},
    {L"answer", Command::Answer,
     [](ScriptLine& line, Step& step) {
       const std::wstring button = line.Word(L"yes or no");
       if (button != L"yes" && button != L"no") throw StepFailure(L"the answer must be yes or no");
       step.flag = button == L"yes";
       step.text = line.Text(L"message box first line", L'|');
       step.hasCaption = line.Take(L'|');
       if (step.hasCaption) step.caption = line.Text(L"message box caption");
     }},
    {L"boxshot", Command::BoxShot, [](ScriptLine& line, Step& step) { step.text = line.Text(L"file name"); }},
    {L"answerforrest", Command::AnswerForTheRest,
     [](ScriptLine& line, Step& step) {
       const std::wstring button = line.Word(L"yes or no");
       if (button != L"yes" && button != L"no") throw StepFailure(L"the answer must be yes or no");
       step.flag = button == L"yes";
       step.text = line.Text(L"message box first line", L'|');
       step.hasCaption = line.Take(L'|');
       if (step.hasCaption) step.caption = line.Text(L"message box caption");
     }},
    {L"choose", Command::Choose,
     [](ScriptLine& line, Step& step) {
       step.name = line.Word(L"button text");
       step.text = line.Text(L"question first line", L'|');
       step.hasCaption = line.Take(L'|');
       if (step.hasCaption) step.caption = line.Text(L"question caption");
     }},
    {L"nobox", Command::NoBox, [](ScriptLine& line, Step& step) { step.number = line.Number(L"time in ms"); }},
    {L"listcount", Command::ListCount,
     [](ScriptLine& line, Step& step) {
       step.name = line.Word(L"list view name");
       step.number = line.Number(L"item count");
     }},
    {L"listchecked", Command::ListChecked,
     [](ScriptLine& line, Step& step) {
       ListItem(line, step);
       step.flag = line.Flag(L"tick state");
     }},
    {L"listcheck", Command::ListCheck,
     [](ScriptLine& line, Step& step) {
       ListItem(line, step);
       step.flag = line.Flag(L"tick state");
     }},
    {L"listtext", Command::ListText,
     [](ScriptLine& line, Step& step) {
       ListItem(line, step);
       step.text = line.Text(L"item text");
     }},
    {L"exit", Command::Exit,
     [](ScriptLine& line, Step& step) {
       step.number = line.Number(L"exit code");
       OptionalTimeout(line, step);
     }},
    {L"kill", Command::Kill, [](ScriptLine&, Step&) {}},
    {L"screenshot", Command::Screenshot, [](ScriptLine& line, Step& step) { step.text = line.Text(L"file name"); }},
    {L"sleep", Command::Sleep, [](ScriptLine& line, Step& step) { step.number = line.Number(L"time in ms"); }},
    {L"startmany", Command::StartMany,
     [](ScriptLine& line, Step& step) {
       step.number = line.Number(L"process count");
       if (step.number == 0) throw StepFailure(L"start at least one process");
       step.text = line.Rest(L"command line");
     }},
    {L"startmanywatch", Command::StartMany,
     [](ScriptLine& line, Step& step) {
       FormName(line, step);
       step.number = line.Number(L"process count");
       if (step.number == 0) throw StepFailure(L"start at least one process");
       step.text = line.Rest(L"command line");
     }},
    {L"attach", Command::Attach,
     [](ScriptLine& line, Step& step) {
       FormName(line, step);
       OptionalTimeout(line, step);
     }},
    {L"attachwhere", Command::AttachWhere,
     [](ScriptLine& line, Step& step) {
       FormName(line, step);
       step.caption = line.Word(L"control name");
       step.text = line.Text(L"text");
     }},
    {L"formcount", Command::FormCount,
     [](ScriptLine& line, Step& step) {
       FormName(line, step);
       step.number = line.Number(L"form count");
     }},
    {L"exitothers", Command::ExitOthers,
     [](ScriptLine& line, Step& step) {
       step.number = line.Number(L"exit code");
       OptionalTimeout(line, step);
     }},
    {L"awaittext", Command::AwaitText,
     [](ScriptLine& line, Step& step) {
       ControlName(line, step);
       step.text = line.Text(L"text");
     }},
    {L"awaitprogress", Command::AwaitProgress,
     [](ScriptLine& line, Step& step) {
       ControlName(line, step);
       step.number = line.Number(L"lowest position");
       step.high = line.Number(L"highest position");
       if (step.high < step.number) throw StepFailure(L"the highest position is below the lowest");
     }},
    {L"expectline", Command::ExpectLine,
     [](ScriptLine& line, Step& step) {
       ControlName(line, step);
       step.text = line.Text(L"line");
     }},
    {L"linecount", Command::LineCount,
     [](ScriptLine& line, Step& step) {
       ControlName(line, step);
       step.number = line.Number(L"line count");
     }},
    {L"typetext", Command::TypeText, [](ScriptLine& line, Step& step) { step.text = line.Text(L"text"); }},
    {L"expectfocus", Command::ExpectFocus, ControlName},
    {L"accesskey", Command::AccessKey,
     [](ScriptLine& line, Step& step) {
       const std::wstring key = line.Word(L"access key");
       if (key.size() != 1) throw StepFailure(L"the access key must be one character");
       step.character = key.front();
     }},
    {L"presskey", Command::PressKey,
     [](ScriptLine& line, Step& step) {
       const std::wstring key = line.Word(L"key name");
       const std::pair<const wchar_t*, unsigned long> keys[] = {
           {L"enter", VK_RETURN}, {L"tab", VK_TAB},     {L"space", VK_SPACE},   {L"escape", VK_ESCAPE},
           {L"left", VK_LEFT},    {L"right", VK_RIGHT}, {L"home", VK_HOME},     {L"end", VK_END},
           {L"pageup", VK_PRIOR}, {L"pagedown", VK_NEXT}, {L"f1", VK_F1},        {L"f11", VK_F11},
           {L"up", VK_UP},        {L"down", VK_DOWN}};
       for (const auto& [name, code] : keys) {
         if (key == name) step.number = code;
       }
       if (step.number == 0) {
         throw StepFailure(
             L"the key must be enter, tab, space, escape, left, right, up, down, home, end, pageup, pagedown, f1 or f11");
       }
     }},
    {L"expectcolour", Command::ExpectColour,
     [](ScriptLine& line, Step& step) {
       step.number = line.Number(L"percent across");
       step.high = line.Number(L"percent down");
       if (step.number > 100 || step.high > 100) throw StepFailure(L"positions are percentages up to 100");
       const std::wstring colour = line.Word(L"colour");
       if (colour.size() != 7 || colour[0] != L'#') throw StepFailure(L"the colour must be #RRGGBB");
       step.text = colour;
       OptionalTimeout(line, step);
     }},
    {L"expecttitle", Command::ExpectTitle, [](ScriptLine& line, Step& step) { step.text = line.Text(L"title"); }},
    {L"awaittitle", Command::AwaitTitle, [](ScriptLine& line, Step& step) { step.text = line.Text(L"title"); }},
    {L"wheel", Command::Wheel,
     [](ScriptLine& line, Step& step) {
       const std::wstring way = line.Word(L"up or down");
       if (way != L"up" && way != L"down") throw StepFailure(L"the wheel turns up or down");
       step.flag = way == L"up";
     }},
    {L"doubleclick", Command::DoubleClick, [](ScriptLine&, Step&) {}},
    {L"expectfullscreen", Command::ExpectFullscreen,
     [](ScriptLine& line, Step& step) { step.flag = line.Flag(L"fullscreen state"); }},
    {L"expectcentred", Command::ExpectCentred, [](ScriptLine&, Step&) {}},
    {L"fits", Command::Fits,
     [](ScriptLine& line, Step& step) {
       while (!line.AtEnd()) step.names.push_back(line.Word(L"control name"));
     }},
    {L"makefile", Command::MakeFile, [](ScriptLine& line, Step& step) { step.text = line.Text(L"file name"); }},
    {L"removefile", Command::RemoveFile, [](ScriptLine& line, Step& step) { step.text = line.Text(L"file name"); }},
    {L"folder", Command::Folder, [](ScriptLine& line, Step& step) { step.text = line.Text(L"folder"); }},
    {L"run", Command::Run,
     [](ScriptLine& line, Step& step) {
       step.number = line.Number(L"exit code");
       step.text = line.Rest(L"command line");
     }},
    {L"timeout", Command::Timeout,
     [](ScriptLine& line, Step& step) {
       step.number = line.Number(L"timeout in ms");
       if (step.number == 0) throw StepFailure(L"the timeout must be above 0 ms");
     }},
};

bool IsComment(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t\r");
  return first == std::wstring::npos || text[first] == L'#';
}

Step ParseStep(const std::wstring& text) {
  ScriptLine line(text);
  const std::wstring word = line.Word(L"command");
  for (const Grammar& grammar : kGrammar) {
    if (word == grammar.word) {
      Step step;
      step.command = grammar.command;
      grammar.parse(line, step);
      line.ExpectEnd();
      return step;
    }
  }
  throw StepFailure(L"unknown command " + Quoted(word));
}
}  // namespace

std::vector<Step> ParseScript(const std::vector<std::wstring>& lines) {
  std::vector<Step> steps;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsComment(lines[i])) continue;
    const size_t first = lines[i].find_first_not_of(L" \t");
    const std::wstring source = lines[i].substr(first, lines[i].find_last_not_of(L" \t\r") + 1 - first);
    try {
      Step step = ParseStep(lines[i]);
      step.line = i + 1;
      step.source = source;
      steps.push_back(std::move(step));
    } catch (const StepFailure& failure) {
      throw ScriptError{i + 1, source, failure.Message()};
    }
  }
  return steps;
}
