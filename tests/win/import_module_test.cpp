// The module's side of importing: the exchange folder, starting the
// program by its full path, the recipient dialog reading an exchange file
// written by a stand-in, and the whole road with the real import program
// driven from this process.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "import/win/import_dialog.h"
#include "job/win/import_start.h"
#include "job_fixture.h"
#include "phonebook_fixture.h"
#include "support/exchange_records.h"

namespace {

// Covers the module's side of importing: the folder for the exchange file, the command line and
// start of the import program, and the recipient and phonebook dialogs reading the records that
// come back. The recipient test writes the exchange file itself and sends the completion command
// to the dialog. The last two tests start the real program, find its window in another process by
// caption, hand it a vCard file through WM_COPYDATA and post OK, pumping this thread's messages
// until ImportRunning turns false. This helper returns the temporary path with its trailing
// backslash, the base for most files made here.
std::wstring TempFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

// Binary mode writes the record bytes unchanged; a failed open fails the test.
void WriteFile(const std::wstring& path, const std::string& bytes) {
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_TRUE(f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs the dialog's own messages until done() holds (or a minute passed,
// which only a broken import takes).
bool PumpUntil(const std::function<bool()>& done) {
    // The unsigned subtraction keeps the elapsed time right across a tick-count wraparound. Each
    // pass checks done, dispatches every waiting message, then waits up to 50 ms or until input
    // arrives.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000;) {
        if (done()) return true;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    // done is checked once more, so a state reached during the last wait still counts.
    return done();
}

struct FoundWindow {
    const wchar_t* caption;
    HWND window;
};

// A top-level window of another process with that caption.
HWND OtherProcessWindow(const wchar_t* caption) {
    FoundWindow found = {caption, nullptr};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto* f = reinterpret_cast<FoundWindow*>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            wchar_t text[64] = L"";
            GetWindowTextW(w, text, 64);
            // Windows of this process are skipped, so a window of the test with the same caption
            // is never taken; returning FALSE stops the enumeration at the first match.
            if (pid != GetCurrentProcessId() && IsWindowVisible(w) && wcscmp(text, f->caption) == 0) {
                f->window = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

std::wstring ImageOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // Limited query access is enough to read the image name; if the process cannot be opened, an
    // empty path is returned.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    wchar_t path[MAX_PATH * 2] = L"";
    DWORD size = MAX_PATH * 2;
    if (process) {
        QueryFullProcessImageNameW(process, 0, path, &size);
        CloseHandle(process);
    }
    return path;
}

void LoadInProgram(HWND program, const std::wstring& path) {
    // The data carries the path with its terminator under kImportLoadFileData; SendMessageW
    // returns only after the program has handled it.
    COPYDATASTRUCT data = {kImportLoadFileData, static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)),
                           const_cast<wchar_t*>(path.c_str())};
    SendMessageW(program, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

const wchar_t kCaption[] = L"匯入傳真受信方";

// calloc leaves phonebookFolder empty, so the first call falls back to the temporary folder. A
// missing folder is created and returned with a trailing backslash, and a folder on a drive that
// does not exist makes the call fail.
TEST(ImportModule, ExchangeFolderIsThePhonebookFolderElseTheTemporaryFolder) {
    FaxContext* ctx = static_cast<FaxContext*>(calloc(1, sizeof(FaxContext)));
    wchar_t out[300];
    ASSERT_TRUE(ImportExchangeFolder(ctx, out, 300));
    EXPECT_EQ(TempFolder(), out);  // never the root of the Windows drive

    std::wstring book = TempFolder() + L"kv books " + std::to_wstring(GetCurrentProcessId());
    // Removed first in case an earlier run left it, so the creation is really exercised.
    RemoveDirectoryW(book.c_str());
    wcscpy(reinterpret_cast<wchar_t*>(ctx->phonebookFolder), book.c_str());
    ASSERT_TRUE(ImportExchangeFolder(ctx, out, 300));
    EXPECT_EQ(book + L"\\", out);
    EXPECT_TRUE(Exists(book));  // created when missing
    RemoveDirectoryW(book.c_str());

    wcscpy(reinterpret_cast<wchar_t*>(ctx->phonebookFolder), L"Q:\\no\\such\\drive");
    EXPECT_FALSE(ImportExchangeFolder(ctx, out, 300));
    free(ctx);
}

// The stand-in for the import program: the test writes the exchange file
// and sends the completion command, with any lParam.
TEST(ImportModule, RecipientDialogTakesWholeRecordsAndDeletesTheFile) {
    // The process id in the name keeps the file apart from other test processes.
    std::wstring exchange = TempFolder() + L"DB" + std::to_wstring(GetCurrentProcessId()) + L".TMP";
    RecipientEntry full;
    memset(&full, 0, sizeof full);
    strcpy(full.name, "\xA4\xFD");  // 王
    strcpy(full.faxNumber, "123");
    full.speedDial = 1;
    full.specialMode = '4';
    strcpy(full.mailboxId, "12");
    // The whole RecipientEntry as raw bytes, so the dialog reads back the structure exactly as
    // laid out.
    std::string fullBytes(reinterpret_cast<const char*>(&full), sizeof full);
    // A count beyond the file is limited to the records present. A negative count or a missing
    // file reads nothing and keeps the old list, and a cut record at the end is dropped.
    struct Case {
        const char* what;
        int command;
        std::string bytes;
        std::vector<std::wstring> listed;
    } cases[] = {
        {"no records: the list stays", 1022, Count(0), {L"Kept <1>"}},
        {"a count beyond the file", 1022, Count(1000) + NameRecord("A", "1") + NameRecord("B", "2"),
         {L"A <1>", L"B <2>"}},
        {"a negative count: no records", 1022, Count(-5) + NameRecord("A", "1"), {L"Kept <1>"}},
        {"a cut record", 1022, Count(3) + NameRecord("A", "1") + NameRecord("B", "2") + "C", {L"A <1>", L"B <2>"}},
        {"whole entries", 1028, Count(1) + fullBytes, {L"王 <'123'>"}},
        {"no file at all", 1022, "", {L"Kept <1>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestJob job;
        // The flag is set before the dialog, so the checks below show that the completion command
        // clears it.
        SetImportRunning(true);
        DialogDriver d;
        std::vector<std::wstring> listed;
        d.OnNextDialog([&](HWND dlg) {
            AddRecipient(dlg, L"Kept", L"1");
            wcscpy(reinterpret_cast<wchar_t*>(job.ctx->importFilePath), exchange.c_str());
            if (!c.bytes.empty()) WriteFile(exchange, c.bytes);
            // Sent while the dialog runs, so the records are in the list before it is read back.
            SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(c.command, 0), 0x1234);  // from another process
            listed = ListItems(dlg, IDC_RECIPIENT_LIST);
            EXPECT_EQ(std::vector<int>{0}, ListSelection(dlg, IDC_RECIPIENT_LIST));
            EXPECT_EQ(IDC_RECIPIENT_LIST, FocusedId(dlg));
            Click(dlg, IDCANCEL);
        });
        job.RunRecipients();
        EXPECT_EQ(c.listed, listed);
        EXPECT_FALSE(ImportRunning());
        EXPECT_FALSE(Exists(exchange));
        // For whole entries the special mode survives, the account flag is zero and the name
        // arrives as wide text.
        if (c.command == 1028) {
            EXPECT_EQ('4', job.ctx->recipients[0].specialMode);
            EXPECT_EQ(0u, job.ctx->recipientAccounts[0].flag);
            EXPECT_STREQ(L"王", reinterpret_cast<const wchar_t*>(job.ctx->recipientAccounts[0].name));
        }
    }
}

// The program beside a module in a folder with a blank: a planted program
// named after the folder's first word must not start.
TEST(ImportModule, ProgramStartsByItsFullPathOnly) {
    // The built import program is copied into a folder whose name contains a blank, and also to a
    // file named after that folder's first word plus '.exe'.
    wchar_t built[MAX_PATH];
    GetModuleFileNameW(nullptr, built, MAX_PATH);
    wcscpy(wcsrchr(built, L'\\') + 1, L"KVPBUI01.EXE");
    std::wstring base = TempFolder() + L"kv" + std::to_wstring(GetCurrentProcessId());
    std::wstring folder = base + L" module";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring program = folder + L"\\KVPBUI01.EXE", planted = base + L".exe";
    ASSERT_TRUE(CopyFileW(built, program.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(built, planted.c_str(), FALSE));
    std::wstring exchange = folder + L"\\DB000000.TMP";

    wchar_t line[1024];
    ASSERT_TRUE(BuildImportCommandLine(program.c_str(), exchange.c_str(), L"KVFAXH.CHM", line, 1024));
    // Quoting keeps the blank in the program path from splitting it; the exchange path and the
    // help name follow, joined by '|'.
    EXPECT_EQ(L"\"" + program + L"\" " + exchange + L"|KVFAXH.CHM", line);
    ASSERT_TRUE(StartImportProgram(program.c_str(), line));
    HWND window = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (window = OtherProcessWindow(kCaption)) != nullptr; }));
    // The window that opened must belong to the copy in the folder; the paths are compared without
    // regard to case.
    EXPECT_EQ(0, _wcsicmp(program.c_str(), ImageOf(window).c_str())) << ImageOf(window);
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
    // Deleting the copy succeeds only once its process has ended and released the file.
    EXPECT_TRUE(PumpUntil([&] { return DeleteFileW(program.c_str()) != 0; }));  // the program has ended
    DeleteFileW(planted.c_str());
    DeleteFileW(exchange.c_str());
    RemoveDirectoryW(folder.c_str());
}

// Pressing "匯入至清單" starts the real program; the user picks a vCard
// file and presses OK; the recipients replace the list.
TEST(ImportModule, RecipientDialogImportsThroughTheRealProgram) {
    // One card has FN and a typed fax number; the other, version 2.1, has only N, which the list
    // shows as given name followed by family name.
    std::wstring vcf = TempFolder() + L"kvimport" + std::to_wstring(GetCurrentProcessId()) + L".vcf";
    WriteFile(vcf,
              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:王小明\r\nTEL;TYPE=WORK,FAX:+886 (2) 2345-6789\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Smith;John;;;\r\nTEL;FAX:02-1111\r\nEND:VCARD\r\n");
    TestJob job;
    SetImportRunning(false);
    DialogDriver d;
    // Three minutes, because the real program has to start, import and end inside this one action.
    d.timeoutMs = 180000;
    std::vector<std::wstring> listed;
    std::wstring exchange;
    d.OnNextDialog([&](HWND dlg) {
        AddRecipient(dlg, L"Old", L"9");
        // Queued before the click: the first box warns that the list will be replaced.
        d.AnswerNextMessageBox(IDOK);  // the list is replaced: go on
        Click(dlg, IDC_RECIPIENT_IMPORT);
        ASSERT_TRUE(ImportRunning());
        exchange = reinterpret_cast<const wchar_t*>(job.ctx->importFilePath);
        EXPECT_EQ(0, _wcsnicmp(TempFolder().c_str(), exchange.c_str(), TempFolder().size())) << exchange;
        Click(dlg, IDC_RECIPIENT_IMPORT);  // busy: a message, nothing started
        HWND program = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (program = OtherProcessWindow(kCaption)) != nullptr; }));
        LoadInProgram(program, vcf);
        PostMessageW(program, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(PumpUntil([&] { return !ImportRunning(); }));
        listed = ListItems(dlg, IDC_RECIPIENT_LIST);
        Click(dlg, IDCANCEL);
    });
    job.RunRecipients();
    // Blanks and the hyphen are dropped from the fax numbers, while the plus sign and the
    // parentheses stay.
    EXPECT_EQ((std::vector<std::wstring>{L"王小明 <+886(2)2345-6789>", L"John Smith <02-1111>"}), listed);
    ASSERT_EQ(2u, d.boxes.size());
    EXPECT_EQ(L"匯入帳戶將取代清單中目前列出的所有受信方。\n是否仍要繼續？", d.boxes[0].text);
    EXPECT_EQ(L"匯入模組正在使用中。\n請關閉匯入設定的對話方塊後再試一次。", d.boxes[1].text);
    EXPECT_EQ(kCaption, d.boxes[1].caption);
    // The exchange file is deleted once its records are read.
    EXPECT_FALSE(Exists(exchange));
    DeleteFileW(vcf.c_str());
}

// Pressing "匯入至電話簿" in uiPhonebook starts the real program; the
// user picks a vCard file and presses OK; the contacts join the phonebook.
TEST(ImportModule, PhonebookImportsThroughTheRealProgram) {
    PhonebookFolder pb;
    // A default book holding one individual is written and remembered, so uiPhonebook opens it.
    PhonebookFolder::Write(pb.DefaultBook(), kPhonebookHeader + Individual("Old", "9"));
    pb.Remember(pb.DefaultBook());
    std::wstring vcf = pb.File(L"contacts.vcf");
    WriteFile(vcf, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:John Smith\r\nTEL;TYPE=WORK,FAX:+886 (2) 2345-6789\r\nEND:VCARD\r\n");
    SetImportRunning(false);
    DialogDriver d;
    std::vector<std::wstring> listed;
    std::wstring exchange;
    d.OnNextDialog([&](HWND dlg) {
        Click(dlg, IDC_PHONEBOOK_IMPORT);
        ASSERT_TRUE(ImportRunning());
        // The dialog's context is read from DWLP_USER to find the exchange path it chose.
        exchange = reinterpret_cast<const wchar_t*>(
            reinterpret_cast<FaxContext*>(GetWindowLongPtrW(dlg, DWLP_USER))->importFilePath);
        HWND program = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (program = OtherProcessWindow(kCaption)) != nullptr; }));
        LoadInProgram(program, vcf);
        PostMessageW(program, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(PumpUntil([&] { return !ImportRunning(); }));
        listed = ListItems(dlg, IDC_PHONEBOOK_ACCOUNTS);
        Click(dlg, IDCANCEL);
    });
    // uiPhonebook gets a writable buffer holding the subkey between backslashes.
    std::wstring buffer = L"\\" + pb.subkey + L"\\";
    uiPhonebook(nullptr, &buffer[0]);
    EXPECT_EQ((std::vector<std::wstring>{L"John Smith <+886(2)2345-6789>", L"Old <9>"}), listed);
    // The imported contact is appended after the existing record in the file, although the list
    // shows it first.
    EXPECT_EQ(kPhonebookHeader + Individual("Old", "9") + Individual("John Smith", "+886(2)2345-6789"),
              PhonebookFolder::Read(pb.DefaultBook()));
    // This exchange file lies in the phonebook folder, not in the temporary folder.
    EXPECT_EQ(0, _wcsnicmp((pb.folder + L"\\").c_str(), exchange.c_str(), pb.folder.size() + 1)) << exchange;
    EXPECT_FALSE(Exists(exchange));
    EXPECT_TRUE(d.boxes.empty());
}

}  // namespace
