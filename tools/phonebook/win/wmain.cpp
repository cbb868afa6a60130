// The Windows entry: UTF-16 arguments to UTF-8, binary standard streams
// (console text is UTF-8 on every platform).
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include <string>
#include <vector>

int PhonebookMain(int argc, char** argv);

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string s(n > 0 ? n - 1 : 0, '\0');
        if (n > 1) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, &s[0], n, nullptr, nullptr);
        args.push_back(s);
    }
    std::vector<char*> pointers;
    for (std::string& s : args) pointers.push_back(&s[0]);
    pointers.push_back(nullptr);
    return PhonebookMain(argc, pointers.data());
}

namespace pbtool {

bool LastOpenWasBusy() {
    DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// File names on the command line are UTF-8 here; Windows opens them by
// their UTF-16 form (fopen would read them in the ANSI code page).
FILE* OpenUtf8File(const std::string& name, const char* mode) {
    auto wide = [](const std::string& s) {
        int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.c_str(), -1, nullptr, 0);
        std::wstring w(n > 0 ? n - 1 : 0, L'\0');
        if (n > 1) MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.c_str(), -1, &w[0], n);
        return n > 0 ? w : std::wstring();
    };
    std::wstring wideName = wide(name);
    if (wideName.empty()) return nullptr;
    return _wfopen(wideName.c_str(), wide(mode).c_str());
}

unsigned long ProcessId() { return GetCurrentProcessId(); }

}  // namespace pbtool
