// The shared dialog routines on real edit and list box controls.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

#include "job/fax_context.h"
#include "recipients/win/dialog_helpers.h"

namespace {

// Drives the shared dialog routines against real windows created in the test process. FilterWindow
// registers a window class, makes a parent holding an edit control and an extended-selection list
// box, and stores itself in the parent's user data so the window procedure can reach the filter
// settings. Each EN_CHANGE from the edit reads the text, calls FilterTypedChars, counts the run
// and keeps the text of any run that returns 1. A correction changes the edit again, so one
// SetWindowTextW can start nested notifications, which the tests count. The list tests fill the
// list box and check that DeleteSelectedItems keeps the parallel record arrays in step with the
// lines.
const int kEditId = 1001;
const int kListId = 1008;

// A parent window with an edit field that runs the filter on each change,
// as the dialogs do.
struct FilterWindow {
    HWND parent = nullptr;
    HWND edit = nullptr;
    // The filter's bounds and kind are read on every notification, so a test changes them before
    // it sets any text.
    wchar_t low = L'0', high = L'9';
    int type = kFilterRange;
    const CharRange* table = nullptr;
    // runs counts every EN_CHANGE handled, nested ones included. lastResult is written after
    // FilterTypedChars returns, so when a correction starts an inner run, the outer run's result
    // is the one left at the end.
    int runs = 0, lastResult = -1;
    std::wstring stored;

    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        // Null until the constructor links the window to this object, so commands arriving before
        // then fall through to DefWindowProcW.
        auto* self = reinterpret_cast<FilterWindow*>(GetWindowLongPtrW(w, GWLP_USERDATA));
        if (msg == WM_COMMAND && self && LOWORD(wp) == kEditId && HIWORD(wp) == EN_CHANGE) {
            wchar_t text[64];
            // The text is read before the filter runs, and the filter gets this buffer; a run that
            // returns 1 stores whatever the buffer holds after the call.
            GetItemText(w, kEditId, text, 64);
            ++self->runs;
            self->lastResult = FilterTypedChars(w, kEditId, text, self->low, self->high, self->type, self->table);
            if (self->lastResult == 1) self->stored = text;
            return 0;
        }
        return DefWindowProcW(w, msg, wp, lp);
    }

    FilterWindow() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FaxFilterTest";
        // From the second FilterWindow on, registration fails because the class is already
        // registered; CreateWindowW still finds the class from the first registration, which has
        // the same procedure.
        RegisterClassW(&wc);
        parent = CreateWindowW(L"FaxFilterTest", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                               wc.hInstance, nullptr);
        // Until this call Proc sees null user data and ignores every command.
        SetWindowLongPtrW(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        edit = CreateWindowW(L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), wc.hInstance, nullptr);
        list = CreateWindowW(L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL, 0, 30, 200, 100,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), wc.hInstance,
                             nullptr);
    }
    // Destroying the parent destroys the edit and the list box with it.
    ~FilterWindow() { DestroyWindow(parent); }

    std::wstring Text() {
        wchar_t text[64];
        GetWindowTextW(edit, text, 64);
        return text;
    }
    // The end of the selection is where the filter left the caret after a correction.
    DWORD Caret() {
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return end;
    }
    HWND list = nullptr;
};

// '12a3' fires one notification. The filter refuses 'a', which lies outside '0' to '9', and
// removes it; that change fires a second, inner notification, which accepts '123' and stores it.
TEST(FilterTypedChars, RemovesTheRefusedCharacterAndRunsAgain) {
    FilterWindow w;
    SetWindowTextW(w.edit, L"12a3");
    EXPECT_EQ(L"123", w.Text());
    EXPECT_EQ(2u, w.Caret());      // where the 'a' was
    EXPECT_EQ(2, w.runs);          // the correction notified once more
    EXPECT_EQ(0, w.lastResult);    // the outer run, which corrected the field
    EXPECT_EQ(L"123", w.stored);   // stored by the inner run
}

// With kFilterExceptTwo and the bounds set to the two brackets, each notification removes one
// bracket. '[A]B[C]' has four, so four correcting runs plus the final run that accepts 'ABC' make
// five.
TEST(FilterTypedChars, PastedTextIsCleanedOneCharacterPerNotification) {
    FilterWindow w;
    w.type = kFilterExceptTwo;
    w.low = L'[';
    w.high = L']';
    SetWindowTextW(w.edit, L"[A]B[C]");
    EXPECT_EQ(L"ABC", w.Text());
    EXPECT_EQ(5, w.runs);  // four brackets removed, then admitted
    EXPECT_EQ(L"ABC", w.stored);
}

TEST(FilterTypedChars, TypingIntoTheMiddleKeepsTheRest) {
    FilterWindow w;
    SetWindowTextW(w.edit, L"1234");
    // The caret sits between '2' and '3'. The inserted 'x' is refused and removed, which leaves
    // the caret at 2 and the rest of the text unchanged.
    SendMessageW(w.edit, EM_SETSEL, 2, 2);
    SendMessageW(w.edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"x"));
    EXPECT_EQ(L"1234", w.Text());
    EXPECT_EQ(2u, w.Caret());
    EXPECT_EQ(L"1234", w.stored);
}

// The table filter removes the last character, which lies outside SingleByteTextRanges, while the
// accented letter and the blank pass.
TEST(FilterTypedChars, SingleByteTableRefusesChinese) {
    FilterWindow w;
    w.type = kFilterTable;
    w.table = SingleByteTextRanges;
    SetWindowTextW(w.edit, L"Caf\u00e9 \u5f20");
    EXPECT_EQ(L"Caf\u00e9 ", w.Text());
}

// The lines are named line0, line1 and so on, so the text of a line gives its original index.
void FillList(HWND list, int n) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < n; ++i) {
        wchar_t line[8];
        wsprintfW(line, L"line%d", i);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
}

// A count followed by kMaxRecipients entries, passed to DeleteSelectedItems beside the details
// array.
struct RecipientList {
    int32_t count;
    RecipientEntry entries[kMaxRecipients];
};

TEST(DeleteSelectedItems, RecordsFollowTheirLines) {
    FilterWindow w;
    FillList(w.list, 5);
    // calloc zeroes both arrays, so each name below holds only its first letter followed by
    // terminators.
    auto* list = static_cast<RecipientList*>(calloc(1, sizeof(RecipientList)));
    auto* details = static_cast<AccountDetails*>(calloc(kMaxRecipients, sizeof(AccountDetails)));
    list->count = 5;
    for (int i = 0; i < 5; ++i) {
        list->entries[i].name[0] = static_cast<char>('A' + i);
        details[i].name[0] = static_cast<FaxWChar>(L'a' + i);
    }
    SendMessageW(w.list, LB_SETSEL, TRUE, 1);
    SendMessageW(w.list, LB_SETSEL, TRUE, 3);
    DeleteSelectedItems(w.parent, kListId, kMaxRecipients, list, details);

    EXPECT_EQ(3, list->count);
    EXPECT_EQ(3, SendMessageW(w.list, LB_GETCOUNT, 0, 0));
    const char names[] = "ACE";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(names[i], list->entries[i].name[0]);
        EXPECT_EQ(static_cast<FaxWChar>(names[i] - 'A' + 'a'), details[i].name[0]);
    }
    wchar_t text[16];
    SendMessageW(w.list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(L"line2", text);
    EXPECT_TRUE(SendMessageW(w.list, LB_GETSEL, 1, 0) > 0);  // the lowest deleted index
    EXPECT_EQ(1, SendMessageW(w.list, LB_GETSELCOUNT, 0, 0));
    free(list);
    free(details);
}

TEST(DeleteSelectedItems, DeletingTheLastLinesSelectsTheNewLast) {
    FilterWindow w;
    FillList(w.list, 5);
    SendMessageW(w.list, LB_SETSEL, TRUE, 3);
    SendMessageW(w.list, LB_SETSEL, TRUE, 4);
    // With null record arrays only the list lines go. Indexes 3 and 4 are deleted, so the lowest
    // deleted index is past the new end and the new last line, index 2, is selected.
    DeleteSelectedItems(w.parent, kListId, kMaxRecipients, nullptr, nullptr);
    EXPECT_EQ(3, SendMessageW(w.list, LB_GETCOUNT, 0, 0));
    EXPECT_TRUE(SendMessageW(w.list, LB_GETSEL, 2, 0) > 0);
}

TEST(EnableDlgItem, MissingControlIsNoError) {
    FilterWindow w;
    EnableDlgItem(w.parent, kEditId, FALSE);
    EXPECT_FALSE(IsWindowEnabled(w.edit));
    // No control under the parent has this id; the call must return without touching the edit's
    // state.
    EnableDlgItem(w.parent, 4242, FALSE);
    EnableDlgItem(w.parent, kEditId, TRUE);
    EXPECT_TRUE(IsWindowEnabled(w.edit));
}

TEST(DirectoryExists, AsksWithoutEnteringTheFolder) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"faxui-direxists";
    const std::wstring file = folder + L"\\file.txt";
    CreateDirectoryW(folder.c_str(), nullptr);
    HANDLE f = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    CloseHandle(f);
    // Another program holds the folder open and shares it with nobody: it
    // is still there, though nobody can make it their current directory.
    HANDLE held = CreateFileW(folder.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);

    // The current directory is compared before and after the cases, so DirectoryExists must not
    // change it.
    wchar_t before[MAX_PATH], after[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    // The temporary folder and the held folder are directories, the file is not, and a path on a
    // missing tree does not exist.
    struct Case {
        std::wstring path;
        int exists;
    } cases[] = {{temp, 1}, {folder, 1}, {file, 0}, {L"C:\\no\\such\\folder", 0}};
    for (const Case& c : cases) EXPECT_EQ(c.exists, DirectoryExists(c.path.c_str())) << testing::PrintToString(c.path);
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(before, after);

    CloseHandle(held);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
