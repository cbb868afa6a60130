// How long dialog 106 takes to store the import program's result, 10,000
// new accounts, in a phonebook of 10,000 accounts (the completion command
// sent to the open dialog until it returns: every record stored, the list
// updated and shown again), against the store appending the same 10,000
// accounts with WriteDBInfo on its own, in one run under Wine. Each figure
// is the best of several runs, each on a fresh copy of the same phonebook;
// the phonebooks that they leave behind are compared byte for byte.
#include <windows.h>
#include <commctrl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_support.h"
#include "resource_ids.h"
#include "faxui.h"
#include "job/fax_context.h"
#include "job/win/import_start.h"
#include "job/win/module.h"
#include "phonebook_store/account_records.h"
#include "phonebook_store/db_files.h"
#include "phonebook_store/db_store.h"
#include "phonebook_store/exchange_file.h"
#include "phonebook_ui/account_details.h"
#include "phonebook_ui/account_keys.h"

namespace {

using namespace bench;

const int kAccounts = 10000;  // in the phonebook before the import
const int kImported = 10000;  // records of the exchange file
const int kRuns = 3;
const wchar_t kRegKey[] = L"Software\\FaxUiImportBench";

FaxWChar* F(wchar_t* text) { return reinterpret_cast<FaxWChar*>(text); }
const FaxWChar* F(const wchar_t* text) { return reinterpret_cast<const FaxWChar*>(text); }

// The records of the exchange file: new keys, in an order unlike the
// list's, each starting from the context's default settings as the
// module's reader starts them.
struct Imported {
    std::vector<RecipientEntry> entries;
    std::vector<AccountDetails> accounts;
    std::vector<std::wstring> keys;
};

Imported MakeImported(const RecipientEntry& defaults) {
    Imported in;
    in.entries.resize(kImported);
    in.accounts.resize(kImported);
    in.keys.resize(kImported);
    for (int i = 0; i < kImported; ++i) {
        RecipientEntry& e = in.entries[i];
        e = defaults;
        memset(e.name, 0, sizeof e.name);
        memset(e.faxNumber, 0, sizeof e.faxNumber);
        snprintf(e.name, sizeof e.name, "Import %05d", (i * 7919) % kImported);
        snprintf(e.faxNumber, sizeof e.faxNumber, "03-%08d", i);
        AccountDetails* a = ClearAccountDetails(&in.accounts[i]);
        MultiByteToWideChar(CP_ACP, 0, e.name, -1, reinterpret_cast<wchar_t*>(a->name), 31);
        MultiByteToWideChar(CP_ACP, 0, e.faxNumber, -1, reinterpret_cast<wchar_t*>(a->faxNumber), 31);
        wchar_t key[kListKeyCap];
        FormatIndividualKey(a->name, a->faxNumber, F(key));
        in.keys[i] = key;
    }
    return in;
}

// The store alone: the same accounts appended one by one.
double TimeAppend(const std::wstring& start, const std::wstring& book, const Imported& in) {
    wchar_t temp[MAX_PATH];
    MakeDBTempPath(F(book.c_str()), F(temp), MAX_PATH);
    CopyFileW(start.c_str(), book.c_str(), FALSE);
    double begin = Now();
    for (int i = 0; i < kImported; ++i) {
        if (WriteDBInfo(F(book.c_str()), F(temp), F(in.keys[i].c_str()), &in.entries[i], &in.accounts[i],
                        kDBModeNew) != kDBOk) {
            fprintf(stderr, "append %d failed\n", i);
            exit(1);
        }
    }
    return Now() - begin;
}

// The import into the open dialog: once it is up, the exchange file is
// written and named in the context as StartImport names it, and the
// completion command is timed until it returns; then the dialog closes.
struct ImportShot {
    FaxContext* ctx;
    std::wstring exchange;
    const std::vector<RecipientEntry>* entries;
    int command;
    bool sent;
    double took;
};
ImportShot* g_shot = nullptr;
WNDPROC g_dialogProc = nullptr;
const UINT kImportNow = WM_APP + 1;

LRESULT CALLBACK ImportingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kImportNow && g_shot && !g_shot->sent) {
        ImportShot* shot = g_shot;
        shot->sent = true;
        int recordSize = shot->command == IDC_PHONEBOOK_IMPORT_DONE_FULL ? kExchangeEntryRecord : kExchangeNameRecord;
        WriteExchangeFile(F(shot->exchange.c_str()), shot->entries->data(), static_cast<int>(shot->entries->size()),
                          recordSize);
        wcscpy(reinterpret_cast<wchar_t*>(shot->ctx->importFilePath), shot->exchange.c_str());
        SetImportRunning(true);
        double begin = Now();
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(shot->command, 0), 0);
        shot->took = Now() - begin;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    return CallWindowProcW(g_dialogProc, dialog, message, wParam, lParam);
}

// The phonebook dialog is taken over when it is first shown; any other
// window (a message box would mean a record was taken for a duplicate)
// is cancelled.
LRESULT CALLBACK OnActivate(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && g_shot) {
        HWND window = reinterpret_cast<HWND>(wParam);
        if (!g_dialogProc && GetDlgItem(window, IDC_PHONEBOOK_ACCOUNTS)) {
            g_dialogProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ImportingDialog)));
            PostMessageW(window, kImportNow, 0, 0);
        } else if (!GetDlgItem(window, IDC_PHONEBOOK_ACCOUNTS)) {
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

double TimeImport(const std::wstring& start, const std::wstring& book, const std::vector<RecipientEntry>& entries,
                  int command) {
    static AccountDetails picked[kMaxRecipients];
    std::wstring folder = book.substr(0, book.rfind(L'\\'));
    CopyFileW(start.c_str(), book.c_str(), FALSE);
    FaxContext* ctx = static_cast<FaxContext*>(calloc(1, sizeof(FaxContext)));
    InitFaxContext(ctx, nullptr, 0, nullptr);
    wcscpy(reinterpret_cast<wchar_t*>(ctx->phonebookFolder), folder.c_str());
    wcscpy(reinterpret_cast<wchar_t*>(ctx->phonebookRegKey), kRegKey);
    HKEY key;
    RegCreateKeyExW(HKEY_CURRENT_USER, kRegKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, L"OFD.INI", 0, REG_SZ, reinterpret_cast<const BYTE*>(book.c_str()),
                   static_cast<DWORD>((book.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    ctx->pickedAccounts = picked;
    ImportShot shot = {ctx, folder + L"\\DB120000.TMP", &entries, command, false, 0};
    g_shot = &shot;
    g_dialogProc = nullptr;
    RunDialog(IDD_PHONEBOOK, nullptr, PhonebookDlgProc, ctx);
    g_shot = nullptr;
    free(ctx);
    if (!shot.sent) {
        fprintf(stderr, "the phonebook dialog did not open\n");
        exit(1);
    }
    return shot.took;
}

}  // namespace

int wmain() {
    std::wstring folder = StartBenchmark(L"faxui-importbench");
    std::wstring start = folder + L"\\START.OFD", book = folder + L"\\WORK.OFD";
    std::string bytes = std::string(PhonebookHeader());
    for (int i = 0; i < kAccounts; ++i) bytes += Record(i, kAccounts);
    WriteFileBytes(start, bytes);

    FaxContext* defaults = static_cast<FaxContext*>(calloc(1, sizeof(FaxContext)));
    InitFaxContext(defaults, nullptr, 0, nullptr);
    Imported in = MakeImported(defaults->defaultEntry);
    free(defaults);

    // The three are taken in turn in every run, so that a busier moment of
    // the shared disk weighs on all of them alike.
    std::string appended, shortRecords, fullRecords;
    double append = 1e9, named = 1e9, full = 1e9;
    HHOOK hook = SetWindowsHookExW(WH_CBT, OnActivate, nullptr, GetCurrentThreadId());
    for (int run = 0; run < kRuns; ++run) {
        append = std::min(append, TimeAppend(start, book, in));
        if (run == 0) appended = ReadFileBytes(book);
        named = std::min(named, TimeImport(start, book, in.entries, IDC_PHONEBOOK_IMPORT_DONE));
        if (run == 0) shortRecords = ReadFileBytes(book);
        full = std::min(full, TimeImport(start, book, in.entries, IDC_PHONEBOOK_IMPORT_DONE_FULL));
        if (run == 0) fullRecords = ReadFileBytes(book);
    }
    UnhookWindowsHookEx(hook);

    printf("accounts                         %d (%u bytes), %d imported\n", kAccounts,
           static_cast<unsigned>(bytes.size()), kImported);
    printf("store append of the accounts     %.1f ms\n", append * 1e3);
    printf("import, 62-byte records (1022)   %.1f ms  ratio %.2f%s\n", named * 1e3, named / append,
           shortRecords == appended ? "" : "  (phonebook differs from the append's)");
    printf("import, 236-byte records (1028)  %.1f ms  ratio %.2f%s\n", full * 1e3, full / append,
           fullRecords == appended ? "" : "  (phonebook differs from the append's)");

    DeleteFileW(start.c_str());
    DeleteFileW(book.c_str());
    RemoveDirectoryW(folder.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, kRegKey);
    return 0;
}
