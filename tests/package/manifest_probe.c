// Built with the program's own resource file, so it starts under the same manifest: prints and
// checks what that manifest asks Windows (or Wine) for: a per-monitor DPI-aware process, and
// an activation context that holds Common Controls 6, from which comctl32.dll is loaded.
// Exits 0 when all of it holds.
#define _WIN32_WINNT 0x0A00
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

static const wchar_t kCommonControls[] = L"Microsoft.Windows.Common-Controls,";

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

// Whether comctl32.dll loads from Common Controls 6's side-by-side folder, not from system32.
static BOOL LoadsSideBySideCommonControls(void) {
  wchar_t path[MAX_PATH] = L"";
  HMODULE comctl32 = LoadLibraryW(L"comctl32.dll");
  if (!comctl32 || !GetModuleFileNameW(comctl32, path, MAX_PATH)) return FALSE;
  printf("comctl32.dll: %ls\n", path);
  for (wchar_t* c = path; *c; ++c) *c = towlower(*c);
  return wcsstr(path, L"\\winsxs\\") && wcsstr(path, L"common-controls");
}

int main(void) {
  const BOOL dpiAware = IsProcessDPIAware();
  const DPI_AWARENESS awareness =
      GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext());
  printf("IsProcessDPIAware: %d\nDPI awareness: %d (2 is per monitor)\n", dpiAware, awareness);
  const BOOL holds = HoldsCommonControls6();
  const BOOL loads = LoadsSideBySideCommonControls();
  printf("Common Controls 6 in the activation context: %d, loaded from it: %d\n", holds, loads);
  return dpiAware && awareness == DPI_AWARENESS_PER_MONITOR_AWARE && holds && loads ? 0 : 1;
}
