// Built with the program's own resource file, so it starts under the same manifest: prints and
// checks what that manifest gives the process on Windows (or Wine): DPI awareness, per-monitor
// settings and Common Controls 6 in its activation context, comctl32.dll loaded from there.
#define _WIN32_WINNT 0x0A00
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

static const wchar_t kCommonControls[] = L"Microsoft.Windows.Common-Controls,";
static const wchar_t kSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
static const wchar_t kSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

// The encoded identity ("NAME,processorArchitecture=...,version=...") of assembly index of the
// activation context, or NULL past the last one.
static const wchar_t* AssemblyIdentity(HANDLE context, DWORD index, void* buffer, SIZE_T size) {
  const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION* info = buffer;
  SIZE_T needed = 0;
  if (!QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, buffer,
                    size, &needed)) {
    return NULL;
  }
  return info->lpAssemblyEncodedAssemblyIdentity;
}

// Whether the process's activation context holds Common Controls of major version 6.
static BOOL HoldsCommonControls6(void) {
  static DWORD buffer[4096];
  HANDLE context = NULL;
  BOOL holds = FALSE;
  const wchar_t* identity;
  if (!GetCurrentActCtx(&context)) return FALSE;
  for (DWORD i = 1; !holds && (identity = AssemblyIdentity(context, i, buffer, sizeof buffer));
       ++i) {
    printf("assembly %lu: %ls\n", i, identity);
    holds = wcsncmp(identity, kCommonControls, wcslen(kCommonControls)) == 0 &&
            wcsstr(identity, L"version=\"6.") != NULL;
  }
  ReleaseActCtx(context);
  return holds;
}

// The process's activation-context setting name of the windowsSettings namespace, or "".
static const wchar_t* WindowsSetting(const wchar_t* space, const wchar_t* name) {
  static wchar_t value[128];
  SIZE_T written = 0;
  value[0] = 0;
  if (!QueryActCtxSettingsW(0, NULL, space, name, value, ARRAYSIZE(value), &written)) value[0] = 0;
  return value;
}

// Whether the activation context makes the process per-monitor aware: dpiAware "true/pm"
// (Windows 8.1) and dpiAwareness PerMonitorV2 first (Windows 10 and later).
// Wine: Wine 8 makes every process per-monitor aware, manifest or not, so the settings are read
// from the activation context, where Windows' start-up reads them too. Until: Wine sets
// the awareness from the manifest (8.0 does not).
static BOOL SetsPerMonitorAwareness(void) {
  const wchar_t* aware = WindowsSetting(kSettings2005, L"dpiAware");
  printf("dpiAware: %ls\n", aware);
  const BOOL perMonitor81 = wcscmp(aware, L"true/pm") == 0;
  const wchar_t* awareness = WindowsSetting(kSettings2016, L"dpiAwareness");
  printf("dpiAwareness: %ls\n", awareness);
  return perMonitor81 && wcsncmp(awareness, L"PerMonitorV2,", 13) == 0;
}

// Whether comctl32.dll loads from Common Controls 6's side-by-side folder, not from system32.
static BOOL LoadsSideBySideCommonControls(void) {
  wchar_t path[MAX_PATH] = L"";
  HMODULE comctl32 = LoadLibraryW(L"comctl32.dll");
  if (!comctl32 || !GetModuleFileNameW(comctl32, path, MAX_PATH)) return FALSE;
  printf("comctl32.dll: %ls\n", path);
  for (wchar_t* c = path; *c; ++c) *c = towlower(*c);
  return wcsstr(path, L"\\winsxs\\") && wcsstr(path, L"common-controls");
}

// Exits 0 when all of it holds: a DPI-aware process whose activation context carries the
// per-monitor settings, and Common Controls 6 in that context, from which comctl32.dll is loaded.
int main(void) {
  const BOOL dpiAware = IsProcessDPIAware();
  const DPI_AWARENESS awareness =
      GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext());
  printf("IsProcessDPIAware: %d\nDPI awareness: %d (2 is per monitor)\n", dpiAware, awareness);
  const BOOL settings = SetsPerMonitorAwareness();
  const BOOL holds = HoldsCommonControls6();
  const BOOL loads = LoadsSideBySideCommonControls();
  printf("Common Controls 6 in the activation context: %d, loaded from it: %d\n", holds, loads);
  return dpiAware && awareness == DPI_AWARENESS_PER_MONITOR_AWARE && settings && holds && loads ? 0
                                                                                                : 1;
}
