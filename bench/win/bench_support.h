// What the benchmarks under Wine share: the clock, a phonebook of sample
// accounts, whole files, and the start of the program.
#ifndef FAX_BENCH_SUPPORT_H
#define FAX_BENCH_SUPPORT_H

#include <windows.h>
#include <commctrl.h>

#include <stdio.h>

#include <string>

#include "job/win/module.h"

namespace bench {

inline double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Account i of a phonebook of `accounts` (names in an order unlike the
// file's), as the file holds it.
inline std::string Record(int i, int accounts) {
    char name[32], fax[32];
    snprintf(name, sizeof name, "Name %05d", (i * 7919) % accounts);
    snprintf(fax, sizeof fax, "02-%08d", i);
    return std::string("\x01") + name + "\x03" + fax + "\x03" "Company\x03" "\x03\x03\x03" "0\x03" "0\x03" "\x03" "0\x03" "0\x03" "\x03\x03\x03\x03\x04";
}

inline const char* PhonebookHeader() { return "KESTRIVANE_OSKA_FAX_DATA_FILE_2000\n"; }

inline void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(f);
}

inline std::string ReadFileBytes(const std::wstring& path) {
    std::string bytes;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return bytes;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    CloseHandle(f);
    return bytes;
}

// The module's resources and common controls ready; a folder of that name
// in the temporary folder for the benchmark's files.
inline std::wstring StartBenchmark(const wchar_t* folderName) {
    SetModuleInstance(GetModuleHandleW(nullptr));
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + folderName;
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

}  // namespace bench

#endif
