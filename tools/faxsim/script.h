// The scripted user of faxsim: drives the module's dialogs from a script
// file as a person would (typing, clicking, picking list lines, answering
// message boxes), all by control id. The format is described in README.md,
// section "Scripted user".
#ifndef FAXSIM_SCRIPT_H
#define FAXSIM_SCRIPT_H

#include <windows.h>

// Loads the script; false (with a message on stderr) when it cannot be read
// or has an error. shotDir: where "shot" writes its bitmaps (null: ".").
bool LoadUserScript(const wchar_t* path, const wchar_t* shotDir);
// Starts watching for the dialogs and message boxes of this thread.
void StartUserScript();
void StopUserScript();
// Number of dialogs that opened without a script block, or that the
// watchdog had to close.
int UserScriptFailures();

#endif
