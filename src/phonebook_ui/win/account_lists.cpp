/*
 * Keeps the account list boxes of the phonebook, group and recipient dialogs in step with the
 * phonebook file. Lookups, adds and deletes work on whole key texts. SelectAlone hides the
 * difference between single- and multiple-selection list styles from the other routines.
 * ListDBGroupMembers reads a group's members from ctx->phonebookPath into memory before it touches
 * any list. In picked mode it also fills ctx->pickedRecipients, ctx->pickedAccounts and
 * ctx->pickedCount, which later calls read back for the kMaxRecipients cap. Failures to read the
 * file are reported through ShowDBFileError, which turns a code into a message prefix.
 */
#include "account_lists.h"

#include <string.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "phonebook_store/db_store.h"
#include "platform/sysio.h"

namespace {

const wchar_t kFileErrorCaption[] = L"資料庫檔案錯誤";
const wchar_t kNoMemoryText[] = L"記憶體不足，無法存取傳真電話簿資料檔案。";
const wchar_t kPickCaption[] = L"新增受信方至清單";
const wchar_t kAlreadyListed[] = L"\n\n清單中已經存在此受信方。\n是否仍要新增？";
const wchar_t kPickLimit[] = L"清單中的受信方數量已經達到極限50個帳戶。\n某些帳戶無法新增。";

// GetDlgItemTextW copies at most one less than the buffer size, so the 35-unit buffer below takes
// up to 34 typed characters; longer text is cut.
enum { kTypeAheadChars = 34 };

}  // namespace

int FindListKey(HWND dialog, int listId, const wchar_t* key) {
    // A start index of -1 searches the whole list from the top.
    LRESULT at = SendDlgItemMessageW(dialog, listId, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(key));
    return at == LB_ERR ? LB_ERR : static_cast<int>(at);
}

namespace {
bool IsMultiSelect(HWND list) {
    // Lists with either style reject LB_SETCURSEL and need LB_SETSEL instead, so both styles count
    // as multiple selection here.
    return (GetWindowLongW(list, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0;
}

void SelectAlone(HWND list, LRESULT index) {
    if (IsMultiSelect(list)) {
        // LB_SETSEL with index -1 clears every item, so only index stays selected; the caret
        // follows it so keyboard moves start there.
        SendMessageW(list, LB_SETSEL, FALSE, -1);
        SendMessageW(list, LB_SETSEL, TRUE, index);
        SendMessageW(list, LB_SETCARETINDEX, index, FALSE);
    } else {
        SendMessageW(list, LB_SETCURSEL, index, 0);
    }
}
}  // namespace

int AddListKeySelected(HWND dialog, int listId, const wchar_t* key, int itemData) {
    HWND list = GetDlgItem(dialog, listId);
    LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
    // LB_ERR and LB_ERRSPACE both become LB_ERR, so callers test a single value.
    if (at == LB_ERR || at == LB_ERRSPACE) return LB_ERR;
    // The data is set by the index the add returned, because a sorted list may place the item
    // anywhere.
    SendMessageW(list, LB_SETITEMDATA, at, itemData);
    SelectAlone(list, at);
    return static_cast<int>(at);
}

bool DeleteListKey(HWND dialog, int listId, const wchar_t* key) {
    int at = FindListKey(dialog, listId, key);
    if (at == LB_ERR) return false;
    SendDlgItemMessageW(dialog, listId, LB_DELETESTRING, at, 0);
    return true;
}

void TypeAheadSelect(HWND dialog, int listId) {
    wchar_t typed[kTypeAheadChars + 1];
    GetDlgItemTextW(dialog, 606, typed, kTypeAheadChars + 1);
    HWND list = GetDlgItem(dialog, listId);
    if (!list) return;
    int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    if (count <= 0) return;
    // The first selected item is tried first; LB_FINDSTRING starts after
    // the index it is given and wraps around the end.
    int first = -1;
    if (IsMultiSelect(list)) {
        int selected = 0;
        // LB_GETSELITEMS fills indexes in ascending order, so a one-slot buffer receives the
        // lowest selected index.
        if (SendMessageW(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&selected)) == 1) first = selected;
    } else {
        LRESULT current = SendMessageW(list, LB_GETCURSEL, 0, 0);
        if (current != LB_ERR) first = static_cast<int>(current);
    }
    // LB_FINDSTRING begins at the item after `after`, so the search starts on the first selected
    // item itself. Example: 10 items with item 4 selected gives after = 3, and the search runs
    // 4..9 and then 0..3. With no selection or item 0, after = 9 and the search starts at 0.
    WPARAM after = first <= 0 ? static_cast<WPARAM>(count - 1) : static_cast<WPARAM>(first - 1);
    LRESULT found = SendMessageW(list, LB_FINDSTRING, after, reinterpret_cast<LPARAM>(typed));
    if (found == LB_ERR) return;
    SelectAlone(list, found);
    // Scrolls the match to the top of the list, not merely into view.
    SendMessageW(list, LB_SETTOPINDEX, found, 0);
}

void ShowDBFileError(HWND dialog, const wchar_t* path, const wchar_t* caption, int code) {
    const wchar_t* prefix = L"";
    switch (code) {
        case 1: prefix = L"存取傳真電話簿失敗 - "; break;
        case 4: prefix = L"找不到傳真電話簿資料檔案 - "; break;
        case 5: prefix = L"傳真電話簿資料檔案(.OFD)格式無效 - "; break;
        default: break;
    }
    // The prefix carries its own separator; an unknown code shows the bare path.
    std::wstring text = prefix;
    text += path;
    MessageBoxW(dialog, text.c_str(), caption, MB_OK | MB_ICONERROR);
}

int ListDBGroupMembers(HWND dialog, int listId, const wchar_t* groupName, int mode, FaxContext* ctx) {
    // A full recipient list returns 0 at once without a message; the warning is shown only when
    // the cap is reached while adding.
    if (mode == kGroupListPicked && ctx->pickedCount >= kMaxRecipients) return 0;

    // The members are read first and the file closed again, so that no
    // question below keeps the phonebook from other programs.
    char ansiName[kAccountPartCap];
    SystemIO().ToAnsi(groupName, wcslen(groupName), ansiName, sizeof ansiName);  // cut when longer
    std::vector<std::wstring> members;
    // The captureless lambda converts to a plain callback; user is the members vector, and each
    // key is copied into it.
    int result = EnumDBGroupMembers(
        ctx->phonebookPath, ansiName,
        [](void* user, const FaxWChar* key) {
            static_cast<std::vector<std::wstring>*>(user)->push_back(key);
        },
        &members);
    // kDBNotFound counts as success: the members stay empty and the call returns 1. Open failures
    // show the not-found prefix (4), memory shortage has its own text, and every other result
    // shows the invalid-format prefix (5).
    switch (result) {
        case kDBOk:
        case kDBNotFound:
            break;
        case kDBCannotOpen:
            ShowDBFileError(dialog, ctx->phonebookPath, kFileErrorCaption, 4);
            return 0;
        case kDBNoMemory:
            MessageBoxW(dialog, kNoMemoryText, kFileErrorCaption, MB_OK | MB_ICONERROR);
            return 0;
        default:
            ShowDBFileError(dialog, ctx->phonebookPath, kFileErrorCaption, 5);
            return 0;
    }

    HWND list = GetDlgItem(dialog, listId);
    bool warned = false;
    for (const std::wstring& key : members) {
        // The cap is rechecked before each member, so a large group adds only up to
        // kMaxRecipients, warns once and stops.
        if (mode == kGroupListPicked && ctx->pickedCount >= kMaxRecipients) {
            if (!warned) MessageBoxW(dialog, kPickLimit, kPickCaption, MB_OK | MB_ICONWARNING);
            warned = true;
            break;
        }
        // A duplicate key is skipped silently in plain mode. In picked mode the user is asked with
        // the member's name and fax, and Yes adds a second copy.
        if (FindListKey(dialog, listId, key.c_str()) != LB_ERR) {
            if (mode != kGroupListPicked) continue;
            wchar_t name[kAccountPartCap], fax[kAccountPartCap];
            SplitListText(key.c_str(), name, fax);
            if (AccountMessageBox(dialog, name, fax, kAlreadyListed, kPickCaption,
                                  MB_YESNO | MB_ICONQUESTION) != IDYES)
                continue;
        }
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.c_str()));
        // A refused add is skipped and changes no count.
        if (at == LB_ERR || at == LB_ERRSPACE) continue;
        // Each added item raises pickedCount by one, which is what the cap test at the top of the
        // loop counts.
        if (mode == kGroupListPicked) {
            int i = static_cast<int>(at);
            if (i >= kMaxRecipients) i = ctx->pickedCount;
            ctx->pickedRecipients[i] = ctx->defaultEntry;
            if (ctx->pickedAccounts) ClearAccountDetails(&ctx->pickedAccounts[i])->flag = 1;
            ++ctx->pickedCount;
        }
    }
    // Also 1 when adding stopped at the cap.
    return 1;
}
