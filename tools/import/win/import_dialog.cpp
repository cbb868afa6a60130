/*
 * Shows a modal dialog that lets the user pick contacts from an address-book file and hands the
 * chosen entries to a target window. ParseImportCommandLine splits a command line into the
 * exchange-file path and a help name, and FindImportTarget looks for the window to tell.
 * RunImportDialog passes the ImportLaunch to Init, which attaches a per-dialog ImportState to the
 * window as a property; WM_DESTROY deletes it. A file arrives through Browse or a WM_COPYDATA
 * message, and LoadFile turns it into rows. The list view shows one check-box line per row, and
 * each line's lParam indexes rows. Finish writes the checked rows to the exchange file and posts a
 * completion command to the target before it ends the dialog.
 */
#include "import_dialog.h"

#include <commctrl.h>
#include <commdlg.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <climits>

#include <string>
#include <vector>

#include "import_ids.h"
#include "job/win/help.h"
#include "phonebook_store/exchange_file.h"
#include "phonebook_store/import_contacts.h"

namespace {

// The message boxes use this as their title, and script.cpp's FindProgramWindow compares a
// dialog's caption with the same text.
const wchar_t kCaption[] = L"匯入傳真受信方";
// The property name under which the ImportState pointer is stored on the dialog window.
const wchar_t kStateProperty[] = L"KvImportState";

// launch is the caller's structure, which stays alive because the dialog is modal. rows is built
// from file.contacts. filling is true while this code changes the list itself, so the change
// handlers neither refuse those changes nor recount.
struct ImportState {
    ImportLaunch* launch;
    ImportFile file;
    std::vector<ImportRow> rows;
    bool filling;
};

// Returns null before Init stores the state and after WM_DESTROY removes it; the WM_NOTIFY handler
// checks for that.
ImportState* State(HWND dialog) { return static_cast<ImportState*>(GetPropW(dialog, kStateProperty)); }

// The cast requires ImportText's units to have the layout of wchar_t.
const wchar_t* W(const ImportText& t) { return reinterpret_cast<const wchar_t*>(t.c_str()); }

void Message(HWND dialog, const wchar_t* text, UINT icon) { MessageBoxW(dialog, text, kCaption, MB_OK | icon); }

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_IMPORT_LIST); }

// Walks every list item on each call, so the cost grows with the number of rows.
int CheckedCount(HWND dialog) {
    HWND list = List(dialog);
    int n = ListView_GetItemCount(list), checked = 0;
    for (int i = 0; i < n; ++i)
        if (ListView_GetCheckState(list, i)) ++checked;
    return checked;
}

// With no rows the count label is blanked rather than showing zero of zero.
void ShowCount(HWND dialog) {
    ImportState* s = State(dialog);
    wchar_t text[128];
    if (s->rows.empty()) text[0] = L'\0';
    else swprintf(text, 128, L"已勾選 %d 列，共 %d 列。", CheckedCount(dialog), static_cast<int>(s->rows.size()));
    SetDlgItemTextW(dialog, IDC_IMPORT_COUNT, text);
}

void SetCheck(HWND dialog, int item, bool on) { ListView_SetCheckState(List(dialog), item, on ? TRUE : FALSE); }

// Each item's lParam is its index in rows, and later code maps checks back to rows through it. The
// filling flag keeps the insertions from reaching OnItemChanging. The All and None buttons are
// enabled only when there are rows.
void FillList(HWND dialog) {
    ImportState* s = State(dialog);
    HWND list = List(dialog);
    s->filling = true;
    ListView_DeleteAllItems(list);
    for (size_t i = 0; i < s->rows.size(); ++i) {
        const ImportRow& row = s->rows[i];
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<wchar_t*>(W(row.name));
        item.lParam = static_cast<LPARAM>(i);
        // The subitem text is set on the index the insert returns, not on i.
        int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        const ImportText problems = ImportProblemText(row.problems);
        const wchar_t* columns[] = {W(row.faxNumber), W(row.company), W(problems)};
        for (int c = 0; c < 3; ++c) {
            LVITEMW sub = {};
            sub.iSubItem = c + 1;
            sub.pszText = const_cast<wchar_t*>(columns[c]);
            SendMessageW(list, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&sub));
        }
    }
    s->filling = false;
    EnableWindow(GetDlgItem(dialog, IDC_IMPORT_ALL), !s->rows.empty());
    EnableWindow(GetDlgItem(dialog, IDC_IMPORT_NONE), !s->rows.empty());
    ShowCount(dialog);
}

// Every row that can be chosen, up to the recipient list's limit.
void CheckAll(HWND dialog, bool on) {
    ImportState* s = State(dialog);
    int limit = s->launch->recipientList ? kImportRecipientListLimit : INT_MAX, checked = 0;
    bool cut = false;
    s->filling = true;
    for (size_t i = 0; i < s->rows.size(); ++i) {
        bool want = on && IsImportRowChoosable(s->rows[i]);
        if (want && checked >= limit) {
            want = false;
            cut = true;
        }
        if (want) ++checked;
        SetCheck(dialog, static_cast<int>(i), want);
    }
    s->filling = false;
    ShowCount(dialog);
    if (cut) Message(dialog, L"受信方清單最多只能有50位受信方，只勾選了前50位。", MB_ICONINFORMATION);
}

// ---- columns of an unknown CSV layout -------------------------------------------

struct ColumnChoice {
    const std::vector<ImportText>* header;
    CsvColumns* columns;
};

// An optional combo gets a placeholder at index 0, so its header entries sit one index higher.
// Empty header cells get placeholder text so that they can still be picked.
void FillColumnCombo(HWND dialog, int id, const std::vector<ImportText>& header, bool optional) {
    HWND combo = GetDlgItem(dialog, id);
    if (optional) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"(無)"));
    for (const ImportText& h : header) {
        std::wstring text = W(h);
        if (text.empty()) text = L"(空白)";
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

INT_PTR CALLBACK ColumnsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // DWLP_USER keeps the choice pointer for WM_COMMAND. The fax combo starts on the second column
    // when there are at least two, so name and fax do not default to the same column.
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* choice = reinterpret_cast<ColumnChoice*>(lParam);
        FillColumnCombo(dialog, IDC_COLUMNS_NAME, *choice->header, false);
        FillColumnCombo(dialog, IDC_COLUMNS_FAX, *choice->header, false);
        FillColumnCombo(dialog, IDC_COLUMNS_COMPANY, *choice->header, true);
        if (choice->header->size() > 1) SendDlgItemMessageW(dialog, IDC_COLUMNS_FAX, CB_SETCURSEL, 1, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* choice = reinterpret_cast<ColumnChoice*>(GetWindowLongPtrW(dialog, DWLP_USER));
            *choice->columns = CsvColumns();
            // The combo selections are header column indexes. The company index is lowered by one
            // to undo the placeholder: the placeholder gives -1, and header column 2 (combo index
            // 3) gives 2.
            choice->columns->name = static_cast<int>(SendDlgItemMessageW(dialog, IDC_COLUMNS_NAME, CB_GETCURSEL, 0, 0));
            choice->columns->fax = {static_cast<int>(SendDlgItemMessageW(dialog, IDC_COLUMNS_FAX, CB_GETCURSEL, 0, 0))};
            choice->columns->company =
                static_cast<int>(SendDlgItemMessageW(dialog, IDC_COLUMNS_COMPANY, CB_GETCURSEL, 0, 0)) - 1;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---- reading a file ---------------------------------------------------------------

// A scratch phonebook for converting an older file: in the temporary folder.
bool ScratchPath(wchar_t* out, size_t cap) {
    wchar_t folder[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH) return false;
    swprintf(out, cap, L"%lsKVPBUI%08lX.OFD", folder, GetCurrentProcessId());
    return true;
}

// Reads the file in up to two passes. The first runs without a column layout. If it reports
// kImportFileNeedsColumns and there is a header row, the user picks the columns and the file is
// read again. Cancelling the column dialog leaves an empty list without a message. Any error
// resets the file, so the rows come out empty.
void LoadFile(HWND dialog, const wchar_t* path) {
    ImportState* s = State(dialog);
    SetDlgItemTextW(dialog, IDC_IMPORT_FILE, path);
    s->rows.clear();
    wchar_t scratch[MAX_PATH + 32];
    bool haveScratch = ScratchPath(scratch, MAX_PATH + 32);
    const FaxWChar* file = reinterpret_cast<const FaxWChar*>(path);
    const FaxWChar* scratchPath = haveScratch ? reinterpret_cast<const FaxWChar*>(scratch) : nullptr;
    int rc = ReadImportFile(file, scratchPath, nullptr, &s->file);
    if (rc == kImportFileNeedsColumns && !s->file.csv.rows.empty()) {
        CsvColumns columns;
        // The header is the first CSV row. The pointer into s->file is used only while the column
        // dialog runs, before the second read overwrites s->file.
        ColumnChoice choice = {&s->file.csv.rows[0], &columns};
        HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
        if (DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_IMPORT_COLUMNS), dialog, ColumnsDlgProc,
                            reinterpret_cast<LPARAM>(&choice)) != IDOK) {
            s->file = ImportFile();
            FillList(dialog);
            return;
        }
        rc = ReadImportFile(file, scratchPath, &columns, &s->file);
    }
    switch (rc) {
    case kImportFileOk: break;
    case kImportFileCannotRead: Message(dialog, L"無法開啟這個檔案。", MB_ICONERROR); break;
    case kImportFileConvertFailed: Message(dialog, L"無法轉換這個舊格式的傳真電話簿。", MB_ICONERROR); break;
    default:
        Message(dialog, L"無法辨識這個檔案的格式。\n可以匯入 CSV、vCard、LDIF 檔案和傳真電話簿 (.OFD)。", MB_ICONERROR);
        break;
    }
    if (rc != kImportFileOk) s->file = ImportFile();
    // Every imported row starts from a zeroed entry with these two fields set to the character
    // '0'.
    RecipientEntry def;
    memset(&def, 0, sizeof def);
    def.specialMode = '0';
    def.relayPrint = '0';
    s->rows = MakeImportRows(s->file.contacts, def);
    FillList(dialog);
    // A successful read with no contacts only informs the user; any rows at all start out checked,
    // up to the limit.
    if (rc == kImportFileOk && s->rows.empty()) Message(dialog, L"這個檔案中沒有聯絡人。", MB_ICONINFORMATION);
    else if (!s->rows.empty()) CheckAll(dialog, true);
}

// Loads nothing if the user cancels. OFN_NOCHANGEDIR keeps the process's current folder unchanged,
// so relative paths used elsewhere still resolve the same way.
void Browse(HWND dialog) {
    wchar_t path[MAX_PATH * 2] = L"";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter =
        L"通訊錄檔案 (*.csv;*.txt;*.vcf;*.ldif;*.ldi;*.ofd)\0*.csv;*.txt;*.vcf;*.vcard;*.ldif;*.ldi;*.ofd\0"
        L"所有檔案 (*.*)\0*.*\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH * 2;
    ofn.lpstrTitle = L"選擇要匯入的檔案";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (GetOpenFileNameW(&ofn)) LoadFile(dialog, path);
}

// ---- finishing --------------------------------------------------------------------

void Tell(ImportLaunch* launch, int id) {
    if (launch->target && IsWindow(launch->target))
        PostMessageW(launch->target, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// Collects the checked rows in list order through each item's lParam, skips rows that are not
// choosable, and cuts a recipient list to its limit. One chosen contact with settings switches the
// whole file to the entry-record layout. Cancel writes an empty file and reports kImportDoneShort.
// The error message appears only for OK.
void Finish(HWND dialog, bool ok) {
    ImportState* s = State(dialog);
    std::vector<RecipientEntry> chosen;
    bool full = false;
    if (ok) {
        HWND list = List(dialog);
        for (int i = 0; i < ListView_GetItemCount(list); ++i) {
            if (!ListView_GetCheckState(list, i)) continue;
            LVITEMW item = {};
            item.mask = LVIF_PARAM;
            item.iItem = i;
            SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            const ImportRow& row = s->rows[static_cast<size_t>(item.lParam)];
            if (!IsImportRowChoosable(row)) continue;
            chosen.push_back(row.entry);
            if (row.contact && row.contact->settings) full = true;
        }
        // This holds the limit even if checks got past OnItemChanging.
        if (s->launch->recipientList && chosen.size() > kImportRecipientListLimit) chosen.resize(kImportRecipientListLimit);
    }
    int layout = full ? kExchangeEntryRecord : kExchangeNameRecord;
    const FaxWChar* path = reinterpret_cast<const FaxWChar*>(s->launch->exchangePath);
    bool written = WriteExchangeFile(path, chosen.data(), static_cast<int>(chosen.size()), layout);
    if (!written && ok) Message(dialog, L"無法寫入匯入的資料，沒有匯入任何受信方。", MB_ICONERROR);
    // The module reads the file on this command; without a file it only
    // learns that the program has ended.
    Tell(s->launch, full && written ? kImportDoneFull : kImportDoneShort);
    EndDialog(dialog, ok ? IDOK : IDCANCEL);
}

// A help name with a backslash is taken as a full path; otherwise the file lies beside this
// program. A module path of MAX_PATH or more counts as truncated and shows no help. The
// ::/import.htm suffix uses the HTML Help file::/topic form; if LoadHtmlHelp yields nothing, no
// help is shown.
void ShowHelp(HWND dialog) {
    ImportState* s = State(dialog);
    if (!s->launch->helpName[0]) return;
    wchar_t path[MAX_PATH * 2];
    if (wcschr(s->launch->helpName, L'\\')) {
        wcsncpy(path, s->launch->helpName, MAX_PATH * 2 - 1);
        path[MAX_PATH * 2 - 1] = L'\0';
    } else {
        // Beside this program, as the module keeps its help file beside itself.
        DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
        wchar_t* slash = n > 0 && n < MAX_PATH ? wcsrchr(path, L'\\') : nullptr;
        if (!slash) return;
        // Writes the name over everything after the last backslash, with the room that is left in
        // path.
        swprintf(slash + 1, MAX_PATH * 2 - (slash + 1 - path), L"%ls", s->launch->helpName);
    }
    // The help file's page on importing.
    size_t used = wcslen(path);
    swprintf(path + used, MAX_PATH * 2 - used, L"::/import.htm");
    if (HtmlHelpFn help = LoadHtmlHelp()) help(dialog, path, 0 /* HH_DISPLAY_TOPIC */, 0);
}

// The state is allocated once per dialog and freed in WM_DESTROY. The four columns are name, then
// subitems 1 to 3 for fax, company and problems, widths in pixels. The empty first fill disables
// All and None and blanks the count.
BOOL Init(HWND dialog, ImportLaunch* launch) {
    auto* s = new ImportState();
    s->launch = launch;
    s->filling = false;
    SetPropW(dialog, kStateProperty, s);
    HWND list = List(dialog);
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const wchar_t* titles[] = {L"名稱", L"傳真號碼", L"公司", L"問題"};
    const int widths[] = {150, 130, 140, 170};
    for (int c = 0; c < 4; ++c) {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(titles[c]);
        column.cx = widths[c];
        column.iSubItem = c;
        SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
    if (launch->recipientList)
        SetDlgItemTextW(dialog, IDC_IMPORT_NOTE,
                        L"匯入的受信方會取代受信方清單。受信方清單最多只能有50位受信方，最多只能勾選50位。");
    FillList(dialog);
    return TRUE;
}

// A check the row does not allow is refused before it happens.
LRESULT OnItemChanging(HWND dialog, const NMLISTVIEW* change) {
    ImportState* s = State(dialog);
    if (s->filling || !(change->uChanged & LVIF_STATE)) return FALSE;
    bool checking = (change->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) &&
                    (change->uOldState & LVIS_STATEIMAGEMASK) != INDEXTOSTATEIMAGEMASK(2);
    if (!checking) return FALSE;
    if (change->lParam < 0 || static_cast<size_t>(change->lParam) >= s->rows.size()) return FALSE;
    const ImportRow& row = s->rows[static_cast<size_t>(change->lParam)];
    if (!IsImportRowChoosable(row)) {
        MessageBeep(MB_ICONWARNING);
        return TRUE;
    }
    if (s->launch->recipientList && CheckedCount(dialog) >= kImportRecipientListLimit) {
        Message(dialog, L"受信方清單最多只能有50位受信方。", MB_ICONWARNING);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK ImportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return Init(dialog, reinterpret_cast<ImportLaunch*>(lParam));
    case WM_COPYDATA: {
        // The data is copied at once because lpData is only valid during the message. The byte
        // count becomes units (22 bytes give 11). Anything other than kImportLoadFileData, an
        // empty payload, or more than 4 * MAX_PATH units is ignored. The text is cut at its first
        // NUL.
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        size_t units = data->cbData / sizeof(wchar_t);
        if (data->dwData != kImportLoadFileData || units == 0 || units > 4 * MAX_PATH) break;
        std::wstring path(static_cast<const wchar_t*>(data->lpData), units);
        path.resize(wcsnlen(path.c_str(), units));
        LoadFile(dialog, path.c_str());
        // TRUE is the result the sender's SendMessageTimeoutW receives.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Notifications can arrive while State is null, so those are passed on.
        if (header->idFrom != IDC_IMPORT_LIST || !State(dialog)) break;
        if (header->code == LVN_ITEMCHANGING) {
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, OnItemChanging(dialog, reinterpret_cast<NMLISTVIEW*>(lParam)));
            return TRUE;
        }
        // Only user changes recount; code that fills or checks the list calls ShowCount itself.
        if (header->code == LVN_ITEMCHANGED && !State(dialog)->filling) ShowCount(dialog);
        break;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_IMPORT_BROWSE: Browse(dialog); return TRUE;
        case IDC_IMPORT_ALL: CheckAll(dialog, true); return TRUE;
        case IDC_IMPORT_NONE: CheckAll(dialog, false); return TRUE;
        case IDC_IMPORT_HELP: ShowHelp(dialog); return TRUE;
        // OK and Cancel both go through Finish, so the target is told on either path.
        case IDOK: Finish(dialog, true); return TRUE;
        case IDCANCEL: Finish(dialog, false); return TRUE;
        }
        break;
    // After this, State returns null for the window.
    case WM_DESTROY:
        delete State(dialog);
        RemovePropW(dialog, kStateProperty);
        break;
    }
    return FALSE;
}

// enabled records the first matching window that is enabled; any records the first match of any
// kind.
struct FindTarget {
    DWORD processId;
    HWND enabled, any;
};

// Matches top-level windows of the given process that have a child with the id kImportDoneShort,
// the id that Tell posts. Enumeration continues through every window.
BOOL CALLBACK VisitWindow(HWND window, LPARAM lParam) {
    auto* find = reinterpret_cast<FindTarget*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != find->processId || !GetDlgItem(window, kImportDoneShort)) return TRUE;
    if (!find->any) find->any = window;
    if (!find->enabled && IsWindowEnabled(window)) find->enabled = window;
    return TRUE;
}

}  // namespace

// Zeroes out, then skips the program name, which may be quoted, this program's own path, or the
// first blank-delimited word. The exchange path runs up to a | with trailing blanks removed, and
// the help name follows the |. For "C:\p\imp.exe" C:\t\x.dat | fax.chm the path is C:\t\x.dat and
// the help name is fax.chm. An empty or overlong path returns false.
bool ParseImportCommandLine(const wchar_t* line, const wchar_t* ownPath, ImportLaunch* out) {
    memset(out, 0, sizeof *out);
    const wchar_t* p = line;
    while (*p == L' ' || *p == L'\t') ++p;
    // ownPath lets an unquoted program path with blanks be skipped whole; it must match
    // case-insensitively and be followed by a blank or the end of the line.
    size_t own = ownPath ? wcslen(ownPath) : 0;
    if (*p == L'"') {
        const wchar_t* close = wcschr(p + 1, L'"');
        // An unclosed quote skips the rest of the line, which leaves an empty path and a false
        // result.
        p = close ? close + 1 : p + wcslen(p);
    } else if (own && _wcsnicmp(p, ownPath, own) == 0 && (p[own] == L' ' || p[own] == L'\t' || p[own] == 0)) {
        p += own;  // our own path unquoted, blanks and all
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    const wchar_t* bar = wcschr(p, L'|');
    size_t length = bar ? static_cast<size_t>(bar - p) : wcslen(p);
    while (length > 0 && (p[length - 1] == L' ' || p[length - 1] == L'\t')) --length;
    if (length == 0 || length >= kImportExchangeChars) return false;
    wmemcpy(out->exchangePath, p, length);
    out->exchangePath[length] = L'\0';
    if (bar) {
        const wchar_t* help = bar + 1;
        while (*help == L' ') ++help;
        // At most MAX_PATH - 1 units are copied; the memset at the start supplies the terminator.
        // Trailing blanks and line ends are then stripped.
        wcsncpy(out->helpName, help, MAX_PATH - 1);
        size_t n = wcslen(out->helpName);
        while (n > 0 && (out->helpName[n - 1] == L' ' || out->helpName[n - 1] == L'\r' || out->helpName[n - 1] == L'\n'))
            out->helpName[--n] = L'\0';
    }
    return true;
}

// An enabled match is preferred over a disabled one. With no target found, *recipientList is false
// and null is returned.
HWND FindImportTarget(DWORD processId, bool* recipientList) {
    FindTarget find = {processId, nullptr, nullptr};
    EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&find));
    HWND target = find.enabled ? find.enabled : find.any;
    *recipientList = target && GetDlgItem(target, 1008);  // the recipient list of dialog 101
    return target;
}

// Modal: returns what Finish ends the dialog with (IDOK or IDCANCEL), or -1 if the dialog cannot
// be created. launch must stay valid for the whole call.
INT_PTR RunImportDialog(HINSTANCE instance, HWND owner, ImportLaunch* launch) {
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_IMPORT), owner, ImportDlgProc,
                           reinterpret_cast<LPARAM>(launch));
}
