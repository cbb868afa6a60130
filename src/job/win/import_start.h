// Starting the import program KVPBUI01.EXE and the module-wide flag that
// keeps a second import from starting while one runs.
#ifndef FAX_IMPORT_START_H
#define FAX_IMPORT_START_H

#include <windows.h>

#include "job/fax_context.h"

// 1 from a successful start of the import program until a completion
// command (1022 or 1028) reaches a dialog, else 0.
bool ImportRunning();
void SetImportRunning(bool running);

// The folder of the exchange file, with a trailing backslash: the
// phonebook folder (created when missing), else the user's temporary
// folder. False when there is none.
bool ImportExchangeFolder(const FaxContext* ctx, wchar_t* out, size_t capChars);

// The command line of the program: its path quoted, a blank, the exchange
// path, "|" and the help file's name. False when it does not fit.
bool BuildImportCommandLine(const wchar_t* program, const wchar_t* exchangePath, const wchar_t* helpName,
                            wchar_t* out, size_t capChars);

// Starts program (a full path) with that command line; no search of any
// other folder takes place.
bool StartImportProgram(const wchar_t* program, wchar_t* commandLine);

// The whole launch: exchange path into importFilePath, the program beside
// the module, the help file's name; importRunning set when it started.
void StartImport(FaxContext* ctx);

#endif
