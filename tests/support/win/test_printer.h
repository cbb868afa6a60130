// A printer in the Wine prefix for the module's printer-data reads.
#ifndef FAX_TEST_PRINTER_H
#define FAX_TEST_PRINTER_H

#include <windows.h>

// Creates the printer (and its driver) when missing; true when it exists.
bool EnsureTestPrinter(const wchar_t* name);
// Sets a printer data value (Wine 8 cannot delete one).
bool SetTestPrinterData(const wchar_t* printer, const wchar_t* value, DWORD type, const void* data, DWORD size);

#endif
