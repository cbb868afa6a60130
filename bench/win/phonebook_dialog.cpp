// How long a phonebook of 10,000 accounts takes to show in dialogs 106 and
// 600, against a plain fill of a sorted list box with the same texts, in
// one run under Wine (the fill with redrawing off and the item storage
// reserved, as the dialogs fill it). Each figure is the best of several runs; the
// dialog's own cost is taken out by running it on an empty phonebook too.
#include <windows.h>
#include <commctrl.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "resource_ids.h"
#include "faxui.h"
#include "job/fax_context.h"
#include "job/win/module.h"
#include "phonebook_store/account_records.h"

namespace {

using namespace bench;

const int kAccounts = 10000;
const int kRuns = 7;

// Closes every dialog as soon as it is up.
LRESULT CALLBACK CloseOnActivate(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) PostMessageW(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDOK, 0);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

double TimeDialog(int resource, const std::wstring& book, bool chooser) {
    double best = 1e9;
    static AccountDetails picked[kMaxRecipients];
    for (int run = 0; run < kRuns; ++run) {
        FaxContext* ctx = static_cast<FaxContext*>(calloc(1, sizeof(FaxContext)));
        InitFaxContext(ctx, nullptr, 0, nullptr);
        // The folder holds the phonebook; it is remembered as the current one.
        std::wstring folder = book.substr(0, book.rfind(L'\\'));
        wcscpy(ctx->phonebookFolder, folder.c_str());
        wcscpy(ctx->phonebookRegKey, L"Software\\FaxUiBench");
        HKEY key;
        RegCreateKeyExW(HKEY_CURRENT_USER, ctx->phonebookRegKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegSetValueExW(key, L"OFD.INI", 0, REG_SZ, reinterpret_cast<const BYTE*>(book.c_str()),
                       static_cast<DWORD>((book.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        ctx->recipientMode = chooser ? 1 : 0;
        ctx->pickedAccounts = picked;
        double start = Now();
        RunDialog(resource, nullptr, PhonebookDlgProc, ctx);
        double took = Now() - start;
        if (took < best) best = took;
        free(ctx);
    }
    return best;
}

struct PlainFill {
    const std::vector<std::wstring>* texts;
    bool quiet;  // redrawing off and the storage reserved, as the dialogs fill
};

INT_PTR CALLBACK PlainDialog(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* fill = reinterpret_cast<PlainFill*>(lParam);
        HWND list = GetDlgItem(dialog, IDC_PHONEBOOK_ACCOUNTS);
        if (fill->quiet) {
            SendMessageW(list, LB_INITSTORAGE, fill->texts->size(), fill->texts->size() * 48);
            SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        }
        for (const std::wstring& t : *fill->texts)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
        if (fill->quiet) SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        return TRUE;
    }
    if (message == WM_COMMAND) EndDialog(dialog, 1);
    return FALSE;
}

// The same template with a procedure that only fills the sorted list.
double TimePlainFill(const std::vector<std::wstring>& texts, bool quiet) {
    PlainFill fill = {&texts, quiet};
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        double start = Now();
        DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_PHONEBOOK), nullptr, PlainDialog,
                        reinterpret_cast<LPARAM>(&fill));
        double took = Now() - start;
        if (took < best) best = took;
    }
    return best;
}

}  // namespace

int wmain() {
    std::wstring folder = StartBenchmark(L"faxui-bench");
    std::wstring full = folder + L"\\FULL.OFD", empty = folder + L"\\EMPTY.OFD";
    std::string header = std::string(PhonebookHeader());
    std::string bytes = header;
    std::vector<std::wstring> texts;
    for (int i = 0; i < kAccounts; ++i) {
        bytes += Record(i, kAccounts);
        wchar_t text[64];
        _snwprintf(text, 64, L"Name %05d <02-%08d>", (i * 7919) % kAccounts, i);
        texts.push_back(text);
    }
    WriteFileBytes(full, bytes);
    WriteFileBytes(empty, header);

    HHOOK hook = SetWindowsHookExW(WH_CBT, CloseOnActivate, nullptr, GetCurrentThreadId());
    const std::vector<std::wstring> none;
    double plain = TimePlainFill(texts, true) - TimePlainFill(none, true);
    double naive = TimePlainFill(texts, false) - TimePlainFill(none, false);
    double book = TimeDialog(IDD_PHONEBOOK, full, false) - TimeDialog(IDD_PHONEBOOK, empty, false);
    double chooser = TimeDialog(IDD_PHONEBOOK_CHOOSER, full, true) - TimeDialog(IDD_PHONEBOOK_CHOOSER, empty, true);
    UnhookWindowsHookEx(hook);

    printf("accounts                         %d (%u bytes)\n", kAccounts, static_cast<unsigned>(bytes.size()));
    printf("fill of a sorted list box        %.1f ms (item by item with redrawing: %.1f ms)\n", plain * 1e3,
           naive * 1e3);
    printf("phonebook dialog 106             %.1f ms  ratio %.2f\n", book * 1e3, book / plain);
    printf("chooser 600                      %.1f ms  ratio %.2f\n", chooser * 1e3, chooser / plain);

    DeleteFileW(full.c_str());
    DeleteFileW(empty.c_str());
    RemoveDirectoryW(folder.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\FaxUiBench");
    return 0;
}
