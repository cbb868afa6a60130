/*
 * Prepares a printer for tests that read printer data. EnsureTestPrinter installs a driver and a
 * local printer on the FILE: port only when opening the printer by name fails. SetTestPrinterData
 * stores a value on that printer and fails when the printer cannot be opened, so EnsureTestPrinter
 * comes first.
 */
#include "test_printer.h"

#include <winspool.h>

bool EnsureTestPrinter(const wchar_t* name) {
    HANDLE printer;
    // Opening succeeds only for an existing printer, so repeated calls change nothing.
    if (OpenPrinterW(const_cast<wchar_t*>(name), &printer, nullptr)) {
        ClosePrinter(printer);
        return true;
    }
    wchar_t driverName[] = L"Fax Test Driver";
    wchar_t environment[] = L"Windows x64";
    wchar_t driverFile[] = L"wineps.drv";
    DRIVER_INFO_3W driver = {};
    driver.cVersion = 3;
    driver.pName = driverName;
    driver.pEnvironment = environment;
    driver.pDriverPath = driverFile;
    driver.pDataFile = driverFile;
    driver.pConfigFile = driverFile;
    // A failure here surfaces through AddPrinterW below, since the printer names this driver.
    AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES);

    PRINTER_INFO_2W info = {};
    info.pPrinterName = const_cast<wchar_t*>(name);
    info.pPortName = const_cast<wchar_t*>(L"FILE:");
    info.pDriverName = driverName;
    info.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
    info.pDatatype = const_cast<wchar_t*>(L"RAW");
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (!printer) return false;
    ClosePrinter(printer);
    return true;
}

bool SetTestPrinterData(const wchar_t* name, const wchar_t* value, DWORD type, const void* data, DWORD size) {
    HANDLE printer;
    // Full access is requested because SetPrinterDataW needs administrative rights on the handle.
    PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<wchar_t*>(name), &printer, &access)) return false;
    DWORD rc = SetPrinterDataW(printer, const_cast<wchar_t*>(value), type,
                               static_cast<BYTE*>(const_cast<void*>(data)), size);
    ClosePrinter(printer);
    // SetPrinterDataW reports errors through its return code, so only ERROR_SUCCESS counts as
    // stored.
    return rc == ERROR_SUCCESS;
}
