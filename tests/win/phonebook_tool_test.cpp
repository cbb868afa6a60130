// The phonebook tool (phonebook.exe beside the tests) as a program: file
// names with Chinese characters, and several instances on one phonebook.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

// A fresh folder under the temporary folder, removed with its files.
class ToolFolder {
public:
    ToolFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path_ = std::wstring(temp) + L"pbtool" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~ToolFolder() {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((path_ + L"*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do DeleteFileW((path_ + found.cFileName).c_str());
            while (FindNextFileW(h, &found));
            FindClose(h);
        }
        RemoveDirectoryW(path_.c_str());
    }
    std::wstring File(const std::wstring& name) const { return path_ + name; }
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

// Starts phonebook.exe with the arguments (each quoted) in folder, its
// output to the null device.
HANDLE StartTool(const std::wstring& folder, const std::vector<std::wstring>& args) {
    std::wstring exe = ProgramFolder() + L"phonebook.exe";
    std::wstring line = L"\"" + exe + L"\"";
    for (const std::wstring& a : args) line += L" \"" + a + L"\"";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = null;
    PROCESS_INFORMATION pi = {};
    BOOL ok = CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                             folder.c_str(), &si, &pi);
    CloseHandle(null);
    if (!ok) return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// Runs it to its end: the exit status, or -1 when it did not start.
int RunTool(const std::wstring& folder, const std::vector<std::wstring>& args) {
    HANDLE process = StartTool(folder, args);
    if (!process) return -1;
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(PhonebookTool, CsvFilesByTheirWideNames) {
    ToolFolder dir;
    ASSERT_EQ(0, RunTool(dir.path(), {L"new", L"電話簿.OFD"}));
    ASSERT_EQ(0, RunTool(dir.path(), {L"add", L"電話簿.OFD", L"--name", L"王小明", L"--fax", L"02"}));
    ASSERT_EQ(0, RunTool(dir.path(), {L"export", L"電話簿.OFD", L"匯出.csv"}));
    EXPECT_TRUE(Exists(dir.File(L"匯出.csv")));
    ASSERT_EQ(0, RunTool(dir.path(), {L"new", L"新.OFD"}));
    EXPECT_EQ(0, RunTool(dir.path(), {L"import", L"新.OFD", L"匯出.csv"}));
    EXPECT_EQ(0, RunTool(dir.path(), {L"show", L"新.OFD", L"王小明 <02>"}));
}

}  // namespace
