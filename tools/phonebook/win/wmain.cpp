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
