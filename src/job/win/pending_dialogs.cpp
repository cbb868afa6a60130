// Exported dialog procedures whose dialogs the module does not carry: their
// templates are absent, so an entry point that would open one gets -1 from
// DialogBoxParamW and ends as if the user had cancelled.
#include "faxui.h"
#include "module.h"

#define PENDING_DIALOG(name) \
    extern "C" INT_PTR CALLBACK name(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

