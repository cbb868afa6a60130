// Module-wide state and the Win32 side of the context set-up.
#ifndef FAX_MODULE_H
#define FAX_MODULE_H

#include <windows.h>
#include "job/fax_context.h"

// The module's instance handle: dialogs, strings, bitmaps, own path.
HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);

// UTF-16 views of the context's text fields (FaxWChar is wchar_t here).
static_assert(sizeof(FaxWChar) == sizeof(wchar_t), "UTF-16 wchar_t");

int InitFaxContext(FaxContext* ctx, FaxCoverText* cover, DWORD flags, HANDLE printer);
int LoadPhonebookFolder(wchar_t* buffer, FaxContext* ctx);
// out must hold kSenderKeyPathCap units.
enum { kSenderKeyPathCap = 400 };
int BuildSenderKeyPath(const FaxContext* ctx, wchar_t* out);

// Where an administrator sets the 4-byte key of the password encoding:
// HKEY_LOCAL_MACHINE\<kPasswordKeyRegPath>, REG_BINARY value kPasswordKeyValue.
extern const wchar_t kPasswordKeyRegPath[];
extern const wchar_t kPasswordKeyValue[];
void LoadPasswordKey(FaxContext* ctx);

// Runs a dialog of the module modally over the context. 0 and -1 (the
// template is missing or the dialog failed) both mean cancel to callers.
INT_PTR RunDialog(int resourceId, HWND owner, DLGPROC proc, FaxContext* ctx);

#endif
