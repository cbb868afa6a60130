// The phonebook tool (phonebook.exe beside the tests) as a program: file
// names with Chinese characters, and several instances on one phonebook.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "phonebook_store/db_store.h"
#include "support/store_workload.h"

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

// Starts phonebook.exe (or another program of this folder) with the
// arguments (each quoted) in folder, its output to the null device.
HANDLE StartTool(const std::wstring& folder, const std::vector<std::wstring>& args,
                 const wchar_t* program = L"phonebook.exe", const wchar_t* output = L"NUL") {
    std::wstring exe = ProgramFolder() + program;
    std::wstring line = L"\"" + exe + L"\"";
    for (const std::wstring& a : args) line += L" \"" + a + L"\"";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE null = CreateFileW(output, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_ALWAYS, 0, nullptr);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = null;
    PROCESS_INFORMATION pi = {};
    // A start that Wine refuses now and then while many processes come and
    // go is tried again after a pause: what these tests check is the
    // phonebook, not the start of a process.
    BOOL ok = FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
        if (attempt) {
            fwprintf(stderr, L"start of %ls refused (error %lu), tried again\n", exe.c_str(),
                     static_cast<unsigned long>(error));
            Sleep(500 * attempt);
        }
        ok = CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                            folder.c_str(), &si, &pi);
        error = GetLastError();
    }
    CloseHandle(null);
    if (!ok) {
        fwprintf(stderr, L"cannot start %ls: error %lu\n", exe.c_str(), static_cast<unsigned long>(error));
        return nullptr;
    }
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// Runs it to its end: the exit status, or -1 when it did not start. Its
// output goes to tool.log in the folder.
int RunTool(const std::wstring& folder, const std::vector<std::wstring>& args) {
    std::wstring log = folder + L"tool.log";
    DeleteFileW(log.c_str());
    HANDLE process = StartTool(folder, args, L"phonebook.exe", log.c_str());
    if (!process) return -1;
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
}

std::string ReadAll(const std::wstring& path) {
    std::string bytes;
    if (FILE* f = _wfopen(path.c_str(), L"rb")) {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
        fclose(f);
    }
    return bytes;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(PhonebookTool, CsvFilesByTheirWideNames) {
    ToolFolder dir;
    ASSERT_EQ(0, RunTool(dir.path(), {L"new", L"電話簿.OFD"})) << ReadAll(dir.File(L"tool.log"));
    ASSERT_EQ(0, RunTool(dir.path(), {L"add", L"電話簿.OFD", L"--name", L"王小明", L"--fax", L"02"}))
        << ReadAll(dir.File(L"tool.log"));
    ASSERT_EQ(0, RunTool(dir.path(), {L"export", L"電話簿.OFD", L"匯出.csv"}));
    EXPECT_TRUE(Exists(dir.File(L"匯出.csv")));
    ASSERT_EQ(0, RunTool(dir.path(), {L"new", L"新.OFD"}));
    EXPECT_EQ(0, RunTool(dir.path(), {L"import", L"新.OFD", L"匯出.csv"}));
    EXPECT_EQ(0, RunTool(dir.path(), {L"show", L"新.OFD", L"王小明 <02>"}));
}

// One worker of the test below: this program again, told by its
// environment which worker it is and where the phonebook is (disabled: it
// runs only when that test starts it).
TEST(PhonebookProcesses, DISABLED_Worker) {
    wchar_t folder[MAX_PATH], number[16];
    if (!GetEnvironmentVariableW(L"FAXPB_WORKER_FOLDER", folder, MAX_PATH) ||
        !GetEnvironmentVariableW(L"FAXPB_WORKER", number, 16))
        GTEST_SKIP() << "runs only as a worker of PhonebookProcesses.WorkersAndToolAtOnce";
    std::wstring book = std::wstring(folder) + L"BOOK.OFD", temp = std::wstring(folder) + L"BOOK.TMP";
    int worker = _wtoi(number);
    std::string report = workload::RunWorker(book.c_str(), temp.c_str(), worker, 600);
    FILE* f = _wfopen((std::wstring(folder) + L"worker" + number + L".log").c_str(), L"wb");
    ASSERT_NE(nullptr, f);
    fwrite(report.data(), 1, report.size(), f);
    fclose(f);
}

// Workers append, replace, rename and delete in one phonebook while the
// tool adds accounts to it: the phonebook holds exactly what succeeded.
TEST(PhonebookProcesses, WorkersAndToolAtOnce) {
    const int kWorkers = 3;
    const int kToolAdds = 20;
    ToolFolder dir;
    const std::wstring book = dir.File(L"BOOK.OFD");
    CreateDBFile(book.c_str());
    ASSERT_EQ(kDBOk, CheckDBFile(book.c_str()));

    std::vector<HANDLE> workers;
    SetEnvironmentVariableW(L"FAXPB_WORKER_FOLDER", dir.path().c_str());
    for (int w = 0; w < kWorkers; ++w) {
        SetEnvironmentVariableW(L"FAXPB_WORKER", std::to_wstring(w).c_str());
        HANDLE worker = StartTool(dir.path(),
                                  {L"--gtest_also_run_disabled_tests", L"--gtest_filter=PhonebookProcesses.DISABLED_Worker"},
                                  L"win_tests.exe");
        ASSERT_NE(nullptr, worker);
        workers.push_back(worker);
    }
    SetEnvironmentVariableW(L"FAXPB_WORKER", nullptr);
    SetEnvironmentVariableW(L"FAXPB_WORKER_FOLDER", nullptr);

    std::vector<std::string> toolAccounts;
    for (int i = 0; i < kToolAdds; ++i) {
        std::wstring name = L"T" + std::to_wstring(i), fax = L"9" + std::to_wstring(i);
        if (RunTool(dir.path(), {L"add", L"BOOK.OFD", L"--name", name, L"--fax", fax}) == 0)
            toolAccounts.push_back("T" + std::to_string(i) + "|9" + std::to_string(i) + "|");
    }
    for (HANDLE worker : workers) {
        WaitForSingleObject(worker, INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(worker, &code);
        CloseHandle(worker);
        EXPECT_EQ(0u, code);
    }

    std::vector<std::string> reports;
    for (int w = 0; w < kWorkers; ++w) reports.push_back(ReadAll(dir.File(L"worker" + std::to_wstring(w) + L".log")));
    int successes = 0;
    std::vector<std::string> expected = workload::Expected(reports, &successes);
    expected.insert(expected.end(), toolAccounts.begin(), toolAccounts.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(Exists(book));
    bool sound = false;
    std::vector<std::string> actual = workload::Actual(book.c_str(), &sound);
    EXPECT_TRUE(sound);
    EXPECT_EQ(expected, actual);
    EXPECT_GT(successes, kWorkers * 600 / 2);
    EXPECT_FALSE(Exists(dir.File(L"BOOK.TMP")));
}

}  // namespace
