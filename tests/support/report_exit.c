/* report_exit FILE PROGRAM [ARGUMENT]: runs a Windows program and writes its exit code to FILE,
   as Windows reports it. Under Wine the launcher's own exit status is no witness: wineserver may
   kill an ending process before it has exited by itself. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

/* Exits 0 once the code is written, 125 when PROGRAM could not be started or FILE not written. */
int main(int argc, char** argv) {
  char line[4096];
  STARTUPINFOA startup;
  PROCESS_INFORMATION process;
  DWORD code = 0;
  FILE* file;
  if (argc < 3 || argc > 4) return 125;
  snprintf(line, sizeof line, "\"%s\"%s%s", argv[2], argc == 4 ? " " : "",
           argc == 4 ? argv[3] : "");
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  if (!CreateProcessA(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) return 125;
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &code);
  file = fopen(argv[1], "w");
  if (!file) return 125;
  fprintf(file, "%lu\n", (unsigned long)code);
  return fclose(file) == 0 ? 0 : 125;
}
