// The call log and the scripted results of the scripted Win32 backend, the readable names the
// log uses, and the reset of the whole backend.
#include <stdio.h>

#include <map>

#include "tests/support/scripted_win32.h"

std::vector<std::string> scriptedCalls;

namespace {

std::map<std::string, int> callCounts;                       // calls so far, by function
std::map<std::string, std::map<int, long>> scriptedResults;  // by function, then occurrence

struct NamedValue {
  UINT value;
  const char* name;
};

const NamedValue kMessageNames[] = {
    {WM_DESTROY, "WM_DESTROY"},   {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_CLOSE, "WM_CLOSE"},
    {WM_QUIT, "WM_QUIT"},         {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},       {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
    {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_CREATE, "WM_CREATE"},
};

// "ShowWindow(hwnd1)" gives "ShowWindow"; a line without a parenthesis comes back whole, since
// find then returns npos.
std::string FunctionOf(const std::string& line) { return line.substr(0, line.find('(')); }

}  // namespace

void ResetScriptedWin32() {
  shownMessageBoxes.clear();
  messageBoxAnswers.clear();
  scriptedFocusWindow = nullptr;
  scriptedCalls.clear();
  // Clearing the counts makes occurrences start again at 1 for the next script.
  callCounts.clear();
  scriptedResults.clear();
  ResetScriptedGL();
  ResetScriptedWindows();
}

// Lines keep the order of the log, not that of `functions`; a name listed twice yields its lines
// twice.
std::vector<std::string> CallsNamed(const std::vector<std::string>& functions) {
  std::vector<std::string> lines;
  for (const std::string& line : scriptedCalls) {
    for (const std::string& function : functions) {
      if (FunctionOf(line) == function) lines.push_back(line);
    }
  }
  return lines;
}

// Occurrences count from 1 since the last reset, not from this call. Scripting the same occurrence
// again replaces its result.
void ScriptResult(const std::string& function, long result, int occurrence) {
  scriptedResults[function][occurrence] = result;
}

// A call is counted even when nothing is scripted for it. With only occurrence 2 scripted, the
// first call returns false and leaves *result untouched, and the second returns true.
bool TakeScriptedResult(const std::string& function, long* result) {
  const int occurrence = ++callCounts[function];
  auto byFunction = scriptedResults.find(function);
  if (byFunction == scriptedResults.end()) return false;
  auto scripted = byFunction->second.find(occurrence);
  if (scripted == byFunction->second.end()) return false;
  *result = scripted->second;
  return true;
}

void LogCall(const std::string& line) { scriptedCalls.push_back(line); }

bool LogCallAndTakeScriptedResult(const std::string& line, long* result) {
  LogCall(line);
  // The count and the script are looked up by the name before the parenthesis, so ScriptResult
  // must be given exactly that name.
  return TakeScriptedResult(FunctionOf(line), result);
}

std::string HandleText(const void* handle) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  if (value == 0) return "NULL";
  const struct {
    uintptr_t base;
    const char* kind;
  } kinds[] = {
      {kWindowHandleBase, "hwnd"}, {kDeviceContextBase, "hdc"}, {kRenderingContextBase, "hglrc"}};
  for (const auto& kind : kinds) {
    // Both bounds are exclusive: kWindowHandleBase + 3 reads as "hwnd3", while the base itself
    // falls through to the hexadecimal form.
    if (value > kind.base && value < kind.base + kHandleKindSpan) {
      return kind.kind + std::to_string(value - kind.base);
    }
  }
  char text[32];
  snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

std::string MessageName(UINT message) {
  for (const NamedValue& named : kMessageNames) {
    if (named.value == message) return named.name;
  }
  char text[16];
  // An unlisted message is padded to four digits, so 0x113 reads as "0x0113".
  snprintf(text, sizeof(text), "0x%04X", message);
  return text;
}
