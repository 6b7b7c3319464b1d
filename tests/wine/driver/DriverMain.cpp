// vornik-driver SCRIPT: drives a program's windows from outside, step by step,
// as the script says. Exit code 0 when every step held, 1 at the first step
// that did not, 2 when the script cannot be read or has a mistake.
#include <windows.h>

#include "Report.h"
#include "ScriptFile.h"
#include "ScriptRunner.h"
#include "ScriptSteps.h"
#include "StepFailure.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    PrintLine(L"usage: vornik-driver SCRIPT");
    return 2;
  }
  const std::wstring scriptName = FileNameOf(argv[1]);
  std::vector<Step> steps;
  try {
    steps = ParseScript(ReadScriptLines(argv[1]));
  } catch (const StepFailure& failure) {
    PrintLine(L"vornik-driver: " + failure.Message());
    return 2;
  } catch (const ScriptError& error) {
    PrintLine(scriptName + L":" + std::to_wstring(error.line) + L": FAIL: " + error.source + L": " + error.message);
    return 2;
  }
  ScriptRunner runner(scriptName);
  return runner.Run(steps) ? 0 : 1;
}
