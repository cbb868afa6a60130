// The account dialogs 103 (edit and read-only forms) and 105, driven as a
// user drives them, on real phonebook files whose bytes are checked after
// every flow.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "faxui.h"
#include "job/win/module.h"
#include "phonebook_ui/win/account_dialogs.h"
#include "phonebook_ui/win/account_lists.h"
#include "resource_ids.h"
#include "support/win/dialog_driver.h"
#include "support/win/phonebook_files.h"

namespace {

// The captions of the new and edit forms, and the warnings for a missing fax number and for a key
// already in the phonebook; all are compared in full against what the driver records.
const wchar_t kNewTitle[] = L"新增個別帳戶";
const wchar_t kEditTitle[] = L"編輯個別內容";
const wchar_t kNoFax[] = L"請輸入一個傳真號碼。";
const wchar_t kKeyTaken[] = L"此帳戶已經存在於現在的傳真電話簿中。\n請輸入不同的名稱。";

// Tests the ES_READONLY style bit of the dialog's control.
bool IsReadOnly(HWND dialog, int id) { return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & ES_READONLY) != 0; }

// A phonebook of two individuals and a group holding both, and the
// phonebook dialog's list of it.
class AccountDialog : public testing::Test {
protected:
    // The file holds the first account, then the group of both, then Bob; original is the byte
    // baseline each test compares against. flag is set to 77 so that tests can check the dialogs
    // hand the working account back with it unchanged.
    void SetUp() override {
        wang = IndividualBytes(Ansi(L"王小明"), "0223456789", Ansi(L"大同公司"));
        bob = IndividualBytes("Bob", "7");
        friends = GroupBytes(Ansi(L"朋友"), {{Ansi(L"王小明"), "0223456789"}, {"Bob", "7"}});
        original = kPhonebookHeader + wang + friends + bob;
        book.Write(original);
        // NewContext returns memory that TearDown releases with free().
        ctx = book.NewContext();
        ctx->workingAccount.flag = 77;
    }
    void TearDown() override {
        // Restart first checks that the last driver saw no dialog left open, and only then is the
        // context freed.
        Restart();
        free(ctx);
    }

    // Opens an account as the phonebook dialog does, with act as the user.
    void Open(const wchar_t* key, std::function<void(HWND)> act, HWND from = nullptr, int listId = 601) {
        // The handler is registered before OpenDBInfo because the dialog runs modally inside that
        // call and act must drive it from there; from defaults to the owner's list window.
        driver->OnNextDialog(std::move(act));
        OpenDBInfo(from ? from : owner.window(), listId, key, ctx);
    }
    int New(std::function<void(HWND)> act) {
        // A new account starts from the default entry and cleared details. ClearAccountDetails
        // returns the account, so flag can be set back to 77 for the later check.
        ctx->workingEntry = ctx->defaultEntry;
        ClearAccountDetails(&ctx->workingAccount)->flag = 77;
        driver->OnNextDialog(std::move(act));
        // A null key makes EditDBInfo create an account, and its return value is what the tests
        // compare with 0.
        return EditDBInfo(owner.window(), 601, nullptr, ctx);
    }

    TestPhonebook book;
    std::string wang, bob, friends, original;
    FaxContext* ctx = nullptr;
    // A fresh driver for each case of a table: a dialog of the next case
    // may get the window handle of the last one.
    void Restart() {
        // A nonzero timeouts count means the previous case left a dialog open.
        if (driver) EXPECT_EQ(0, driver->timeouts) << "a dialog was left open";
        driver.reset();
        driver.reset(new DialogDriver);
    }
    std::unique_ptr<DialogDriver> driver{new DialogDriver};
    // The owner's list 601 holds the same three entries as the file, with individuals as name
    // <number> lines and the group in brackets.
    OwnerWindow owner{601, {{L"王小明 <0223456789>", 1}, {L"[朋友]", 2}, {L"Bob <7>", 1}}};
};

TEST_F(AccountDialog, NewAccountIsAppendedAndSelectedInTheList) {
    // Bob is selected first, so the check below shows that the new account replaces the selection.
    owner.Select(L"Bob <7>");
    EXPECT_EQ(0, New([&](HWND d) {
        EXPECT_EQ(IDC_ACCOUNT_NAME, FocusedId(d));
        EXPECT_TRUE(IsVisible(d, IDC_ACCOUNT_FAX));
        EXPECT_FALSE(IsVisible(d, IDC_ACCOUNT_FAX_VIEW));
        EXPECT_EQ(L"取消", GetText(d, IDCANCEL));
        TypeText(d, IDC_ACCOUNT_NAME, L"  李 四 ");
        TypeText(d, IDC_ACCOUNT_FAX, L"ab, 1[2]");      // upper case; blank, comma and brackets refused
        TypeText(d, IDC_ACCOUNT_TELEPHONE, L"02 x9");
        SetText(d, IDC_ACCOUNT_COMPANY, L"  大同  ");
        SetText(d, IDC_ACCOUNT_EMAIL, L"li@example.com");
        SetText(d, IDC_ACCOUNT_MEMO, L" 第一行\r\n第二行 ");
        // Letters came back upper-case and the refused characters were dropped: "ab, 1[2]" became
        // "AB12", and "02 x9" became "02X9".
        EXPECT_EQ(L"AB12", GetText(d, IDC_ACCOUNT_FAX));
        EXPECT_EQ(L"02X9", GetText(d, IDC_ACCOUNT_TELEPHONE));
        Click(d, IDOK);
    }));
    ASSERT_EQ(1u, driver->dialogs.size());
    EXPECT_EQ(kNewTitle, driver->dialogs[0].caption);
    EXPECT_TRUE(driver->boxes.empty());
    // The record is appended after Bob, with outer blanks trimmed from name, company and memo; the
    // memo keeps its inner line break. The fields are given as name, fax, company, telephone,
    // email and memo.
    EXPECT_EQ(original + IndividualBytes(Ansi(L"李 四"), "AB12", Ansi(L"大同"), "02X9", "li@example.com",
                                         Ansi(L"第一行\r\n第二行")),
              book.Read());
    // Only the new line is selected, and the list grew from three items to four.
    EXPECT_EQ((std::vector<std::wstring>{L"李 四 <AB12>"}), owner.Selected());
    EXPECT_EQ(4u, owner.Items().size());
    EXPECT_EQ(77u, ctx->workingAccount.flag);
    // Saving leaves no temporary file beside the phonebook.
    EXPECT_FALSE(book.TempExists());
}

TEST_F(AccountDialog, AnEmptyNameIsAcceptedAndCancelStoresNothing) {
    EXPECT_EQ(0, New([&](HWND d) {
        TypeText(d, IDC_ACCOUNT_FAX, L"5");
        Click(d, IDOK);
    }));
    // An empty name is stored as is and listed as " <5>", the bracketed number after an empty
    // name.
    EXPECT_EQ(original + IndividualBytes("", "5"), book.Read());
    EXPECT_EQ((std::vector<std::wstring>{L" <5>"}), owner.Selected());

    book.Write(original);
    EXPECT_EQ(0, New([&](HWND d) {
        TypeText(d, IDC_ACCOUNT_FAX, L"6");
        Click(d, IDCANCEL);
    }));
    // Cancel wrote nothing. The list still holds the four items from the first flow, because
    // rewriting the file does not touch it.
    EXPECT_EQ(original, book.Read());
    EXPECT_EQ(4u, owner.Items().size());
    EXPECT_EQ(77u, ctx->workingAccount.flag);
}

TEST_F(AccountDialog, RefusalsKeepTheDialogOpenWithTheInput) {
    struct Case {
        const char* what;
        const wchar_t* key;  // null: a new account
        const wchar_t *name, *fax;
        const wchar_t* text;
        const wchar_t* caption;
    } cases[] = {
        {"no fax number", nullptr, L"李四", L"", kNoFax, kNewTitle},
        {"a new key in the list in another letter case", nullptr, L"BOB", L"7", kKeyTaken, kNewTitle},
        {"a rename onto another account", L"Bob <7>", L"王小明", L"0223456789", kKeyTaken, kEditTitle},
    };
    for (const Case& c : cases) {
        Restart();
        book.Write(original);
        OwnerWindow list(601, {{L"王小明 <0223456789>", 1}, {L"[朋友]", 2}, {L"Bob <7>", 1}});
        std::string fileAtRefusal;
        std::wstring nameAfter;
        // The handler presses OK with the refused input and records the file and the name while
        // the dialog is still up. It then gives the fax 8 and presses OK again, which must
        // succeed.
        driver->OnNextDialog([&](HWND d) {
            SetText(d, IDC_ACCOUNT_NAME, c.name);
            SetText(d, IDC_ACCOUNT_FAX, c.fax);
            Click(d, IDOK);
            fileAtRefusal = book.Read();
            nameAfter = GetText(d, IDC_ACCOUNT_NAME);
            // Still open: a different number is then stored.
            SetText(d, IDC_ACCOUNT_FAX, L"8");
            Click(d, IDOK);
        });
        // In the rename, Bob takes the first account's name and number, and so its key. A new
        // "BOB" with fax 7 clashes with "Bob <7>" although the letters differ in case.
        if (c.key) {
            OpenDBInfo(list.window(), 601, c.key, ctx);
        } else {
            ctx->workingEntry = ctx->defaultEntry;
            ClearAccountDetails(&ctx->workingAccount);
            EXPECT_EQ(0, EditDBInfo(list.window(), 601, nullptr, ctx));
        }
        // Nothing was written at the refusal.
        EXPECT_EQ(original, fileAtRefusal) << c.what;
        EXPECT_EQ(c.name, nameAfter) << c.what;
        ASSERT_EQ(1u, driver->boxes.size()) << c.what;
        EXPECT_EQ(c.text, driver->boxes[0].text) << c.what;
        EXPECT_EQ(c.caption, driver->boxes[0].caption) << c.what;
        EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), driver->boxes[0].icon) << c.what;
        // The second OK stores the typed name with fax 8; for the rename, the resulting key no
        // longer matches the first account's key.
        std::wstring stored = std::wstring(c.name) + L" <8>";
        EXPECT_EQ((std::vector<std::wstring>{stored}), list.Selected()) << c.what;
        // An edit replaces Bob's item and keeps three items, while a new account adds a fourth.
        EXPECT_EQ(c.key ? 3u : 4u, list.Items().size()) << c.what;
    }
}

TEST_F(AccountDialog, EditingStoresBySameOrChangedKeyAndGroupsFollowARename) {
    struct Case {
        const char* what;
        const wchar_t *name, *fax;
        std::string expected;
        std::vector<std::wstring> selected;  // in the list afterwards
        const wchar_t* gone;                 // a key no longer in the list
    } cases[] = {
        {"company only: same key, list untouched", L"Bob", L"7",
         kPhonebookHeader + wang + friends + IndividualBytes("Bob", "7", Ansi(L"新公司")), {L"王小明 <0223456789>"},
         nullptr},
        {"letter case only: changed key", L"BOB", L"7",
         kPhonebookHeader + wang + GroupBytes(Ansi(L"朋友"), {{Ansi(L"王小明"), "0223456789"}, {"BOB", "7"}}) +
             IndividualBytes("BOB", "7", Ansi(L"新公司")),
         {L"BOB <7>"}, L"Bob <7>"},
        {"new name and number", L"Robert", L"70",
         kPhonebookHeader + wang + GroupBytes(Ansi(L"朋友"), {{Ansi(L"王小明"), "0223456789"}, {"Robert", "70"}}) +
             IndividualBytes("Robert", "70", Ansi(L"新公司")),
         {L"Robert <70>"}, L"Bob <7>"},
    };
    // A change of letter case alone counts as a changed key: the group's member entry is rewritten
    // and Bob's list item is replaced, just as for a new name and number.
    for (const Case& c : cases) {
        Restart();
        book.Write(original);
        OwnerWindow list(601, {{L"王小明 <0223456789>", 1}, {L"[朋友]", 2}, {L"Bob <7>", 1}});
        // The first account is selected first. An edit that keeps the key leaves that selection
        // alone, while a changed key moves it to the edited item.
        list.Select(L"王小明 <0223456789>");
        driver->OnNextDialog([&](HWND d) {
            EXPECT_EQ(L"Bob", GetText(d, IDC_ACCOUNT_NAME));
            EXPECT_EQ(L"7", GetText(d, IDC_ACCOUNT_FAX));
            EXPECT_FALSE(IsReadOnly(d, IDC_ACCOUNT_NAME));
            SetText(d, IDC_ACCOUNT_NAME, c.name);
            SetText(d, IDC_ACCOUNT_FAX, c.fax);
            SetText(d, IDC_ACCOUNT_COMPANY, L"新公司");
            Click(d, IDOK);
        });
        OpenDBInfo(list.window(), 601, L"Bob <7>", ctx);
        EXPECT_EQ(kEditTitle, driver->dialogs.back().caption) << c.what;
        EXPECT_TRUE(driver->boxes.empty()) << c.what;
        EXPECT_EQ(c.expected, book.Read()) << c.what;
        EXPECT_EQ(c.selected, list.Selected()) << c.what;
        EXPECT_EQ(3u, list.Items().size()) << c.what;
        if (c.gone) {
            std::vector<std::wstring> items = list.Items();
            // The old key is gone from the list rather than kept beside the new one.
            EXPECT_EQ(items.end(), std::find(items.begin(), items.end(), std::wstring(c.gone))) << c.what;
        }
    }
}

TEST_F(AccountDialog, TransmissionSettingsAreKeptOnlyWhenTheirDialogEndsWithOk) {
    Open(L"Bob <7>", [&](HWND d) {
        // Each nested handler is registered before the click that opens the transmission dialog.
        driver->OnNextDialog([&](HWND comm) {
            SelectComboItem(comm, IDC_COMM_MODE, 1);
            Click(comm, IDCANCEL);
        });
        Click(d, IDC_ACCOUNT_COMM);
        // Cancel left commMode at 0 even though mode 1 had been chosen.
        EXPECT_EQ(0, ctx->workingEntry.commMode);
        driver->OnNextDialog([&](HWND comm) {
            SelectComboItem(comm, IDC_COMM_MODE, 1);
            Click(comm, IDOK);
        });
        Click(d, IDC_ACCOUNT_COMM);
        Click(d, IDOK);
    });
    // The stored record carries the transmission fields from the accepted dialog only.
    EXPECT_EQ(kPhonebookHeader + wang + friends +
                  IndividualBytes("Bob", "7", "", "", "", "", "0\x03" "0\x03" "\x03" "0\x03" "1\x03" "\x03\x03\x03\x03"),
              book.Read());
}

TEST_F(AccountDialog, NameAndNumberAreReadOnlyOutsideThePhonebookList) {
    struct Case {
        const char* what;
        int listId;
        bool groupDialog;
    } cases[] = {{"from a group dialog", 601, true}, {"from a chosen-recipient list", 605, false}};
    for (const Case& c : cases) {
        Restart();
        // A fresh owner holding just Bob: for 601 it poses as a group dialog, and for 605 as a
        // list of chosen recipients.
        OwnerWindow from(c.listId, {{L"Bob <7>", 1}}, c.groupDialog);
        Open(L"Bob <7>", [&](HWND d) {
            EXPECT_TRUE(IsReadOnly(d, IDC_ACCOUNT_NAME)) << c.what;
            EXPECT_TRUE(IsReadOnly(d, IDC_ACCOUNT_FAX)) << c.what;
            EXPECT_FALSE(IsReadOnly(d, IDC_ACCOUNT_COMPANY)) << c.what;
            // Only the company can change here, and that change is saved.
            SetText(d, IDC_ACCOUNT_COMPANY, L"新公司");
            Click(d, IDOK);
        }, from.window(), c.listId);
        EXPECT_EQ(kPhonebookHeader + wang + friends + IndividualBytes("Bob", "7", Ansi(L"新公司")), book.Read());
        // The owner's list is left as it was.
        EXPECT_EQ((std::vector<std::wstring>{L"Bob <7>"}), from.Items());
        // The file is restored for the next case.
        book.Write(original);
    }
}

TEST_F(AccountDialog, NameBudgetCountsCodePageBytes) {
    const std::wstring chinese14(14, L'中'), chinese15(15, L'中'), userDefined15(15, wchar_t(0xE000));
    // The cases rely on code page 950 giving two bytes to U+E000.
    ASSERT_EQ(2u, Ansi(std::wstring(1, wchar_t(0xE000))).size()) << "a user-defined character is two bytes";
    struct Case {
        const char* what;
        std::wstring pasted, typed, shown;
    } cases[] = {
        {"15 Chinese characters fit, nothing more", chinese15, L"a", chinese15},
        {"14 Chinese characters and two letters", chinese14, L"ab", chinese14 + L"ab"},
        {"one byte left: a Chinese character is refused", chinese14 + L"a", L"中", chinese14 + L"a"},
        {"user-defined characters count two bytes", userDefined15, std::wstring(1, wchar_t(0xE001)), userDefined15},
        {"40 letters: the character limit keeps 30", std::wstring(40, L'x'), L"", std::wstring(30, L'x')},
        {"brackets are refused", L"", L"[組]", L"組"},
    };
    // Each case pastes first, then types one key at a time, and the name's 30-byte budget refuses
    // whatever would cross it. For example, 14 Chinese characters and 'a' use 29 bytes, so the
    // next Chinese character, which takes two bytes, is refused.
    for (const Case& c : cases) {
        Restart();
        book.Write(original);
        New([&](HWND d) {
            if (!c.pasted.empty()) Paste(d, IDC_ACCOUNT_NAME, c.pasted.c_str());
            TypeText(d, IDC_ACCOUNT_NAME, c.typed.c_str());
            EXPECT_EQ(c.shown, GetText(d, IDC_ACCOUNT_NAME)) << c.what;
            TypeText(d, IDC_ACCOUNT_FAX, L"1");
            Click(d, IDOK);
        });
        // The stored name is exactly what the field showed, in code-page bytes.
        EXPECT_EQ(original + IndividualBytes(Ansi(c.shown), "1"), book.Read()) << c.what;
    }
}

TEST_F(AccountDialog, OpenReportsEveryFailureOnceAndLosesNothing) {
    const std::wstring path = book.path();
    // A 17000-character memo makes the oversized record used by two of the cases.
    const std::string longRecord = IndividualBytes("x", "1", "", "", "", std::string(17000, 'm'));
    // The tail shared by the not-found messages, which ends with the phonebook path.
    const std::wstring notFound = L"\n\n資料庫錯誤。\n傳真電話簿資料檔案中找不到個別帳戶 - " + path;
    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* key;
        bool holdOpen, readOnly;
        bool opens;        // the dialog opens; the company is changed and OK pressed
        std::wstring text;  // the one message, or none
        std::string after;
    } cases[] = {
        {"an account another program removed", original, L"Carl Lee <99>", false, false, false,
         L"名稱：  Carl Lee\n傳真號碼：99" + notFound, original},
        {"a phonebook held open elsewhere", original, L"Bob <7>", true, false, false, L"存取傳真電話簿失敗 - " + path,
         original},
        {"an older phonebook", "KESTRIVANE_OSKA_FAX_DATA_FILE_0000\n", L"Bob <7>", false, false, false,
         L"傳真電話簿資料檔案(.OFD)格式無效 - " + path, "KESTRIVANE_OSKA_FAX_DATA_FILE_0000\n"},
        {"a record longer than the buffer before the account", kPhonebookHeader + longRecord + bob, L"Bob <7>", false,
         false, false, L"名稱：  Bob\n傳真號碼：7" + notFound, kPhonebookHeader + longRecord + bob},
        {"a record longer than the buffer after the account", kPhonebookHeader + bob + longRecord, L"Bob <7>", false,
         false, true, L"記憶體不足，無法存取傳真電話簿資料檔案。\n無法編輯個別內容。", kPhonebookHeader + bob + longRecord},
        {"a read-only phonebook is made writable", original, L"Bob <7>", false, true, true, L"",
         kPhonebookHeader + wang + friends + IndividualBytes("Bob", "7", Ansi(L"新公司"))},
    };
    // Each case shows at most one message, with the edit caption and an error icon, and leaves no
    // temporary file and three list items.
    for (const Case& c : cases) {
        book.Write(c.bytes);
        // The read-only attribute is set before the open, yet the last case expects the save to
        // succeed.
        if (c.readOnly) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
        // Share mode 0 keeps any other opener out while the handle is held.
        HANDLE held = c.holdOpen ? CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                                 : INVALID_HANDLE_VALUE;
        // The driver is renewed after the file is prepared and before the handler is registered.
        Restart();
        if (c.opens) {
            driver->OnNextDialog([&](HWND d) {
                SetText(d, IDC_ACCOUNT_COMPANY, L"新公司");
                Click(d, IDOK);
            });
        }
        // For the not-found message the key is split: "Carl Lee <99>" is shown as the name Carl
        // Lee and the fax number 99.
        OpenDBInfo(owner.window(), 601, c.key, ctx);
        // The handle is closed once OpenDBInfo returns, so the next case can rewrite the file.
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_EQ(c.after, book.Read()) << c.what;
        // Attributes are reset before the next case writes the file.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_FALSE(book.TempExists()) << c.what;
        // A dialog is counted only where the form opened. With the oversized record after the
        // account, the form still opens and only the save fails.
        EXPECT_EQ(c.opens ? 1u : 0u, driver->dialogs.size()) << c.what;
        EXPECT_EQ(3u, owner.Items().size()) << c.what;
        if (c.text.empty()) {
            EXPECT_TRUE(driver->boxes.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(1u, driver->boxes.size()) << c.what;
        EXPECT_EQ(c.text, driver->boxes[0].text) << c.what;
        EXPECT_EQ(kEditTitle, driver->boxes[0].caption) << c.what;
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), driver->boxes[0].icon) << c.what;
    }
}

TEST_F(AccountDialog, ReadOnlyFormShowsTheRecipientAndWritesNothing) {
    // Both Enter and Escape must close the read-only form with IDCANCEL.
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        Restart();
        ClearAccountDetails(&ctx->workingAccount);
        // The form shows ctx->workingAccount, not a phonebook record.
        wcscpy(ctx->workingAccount.name, L"王小明");
        wcscpy(ctx->workingAccount.faxNumber, L"0223456789");
        wcscpy(ctx->workingAccount.company, L"大同公司");
        wcscpy(ctx->workingAccount.memo, L"備忘");
        // A copy for the byte comparison after the form closes.
        const AccountDetails before = ctx->workingAccount;
        driver->OnNextDialog([&](HWND d) {
            EXPECT_EQ(L"王小明", GetText(d, IDC_ACCOUNT_NAME));
            EXPECT_EQ(L"0223456789", GetText(d, IDC_ACCOUNT_FAX_VIEW));
            EXPECT_EQ(L"大同公司", GetText(d, IDC_ACCOUNT_COMPANY));
            EXPECT_EQ(L"備忘", GetText(d, IDC_ACCOUNT_MEMO));
            EXPECT_EQ(L"關閉(&C)", GetText(d, IDCANCEL));
            // The fax edit, the transmission button, OK and help are hidden and disabled; the
            // number shows in IDC_ACCOUNT_FAX_VIEW instead.
            for (int id : {IDC_ACCOUNT_FAX, IDC_ACCOUNT_COMM, IDOK, IDC_ACCOUNT_HELP}) {
                EXPECT_FALSE(IsVisible(d, id)) << id;
                EXPECT_FALSE(IsEnabled(d, id)) << id;
            }
            EXPECT_TRUE(IsVisible(d, IDC_ACCOUNT_FAX_VIEW));
            for (int id : {IDC_ACCOUNT_NAME, IDC_ACCOUNT_FAX_VIEW, IDC_ACCOUNT_COMPANY, IDC_ACCOUNT_TELEPHONE,
                           IDC_ACCOUNT_EMAIL, IDC_ACCOUNT_MEMO})
                EXPECT_TRUE(IsReadOnly(d, id)) << id;
            PostKey(d, key);
        });
        // The form is run directly with ShowDBInfoDlgProc and no owner.
        EXPECT_EQ(IDCANCEL, RunDialog(IDD_ACCOUNT, nullptr, ShowDBInfoDlgProc, ctx));
        EXPECT_EQ(L"受信方資料", driver->dialogs.back().caption);
        EXPECT_EQ(0, memcmp(&before, &ctx->workingAccount, sizeof before));
    }
    // The file was never written.
    EXPECT_EQ(original, book.Read());
}

TEST(NewAccountDialog, EndsWithTheChosenType) {
    struct Case {
        std::function<void(HWND)> act;
        INT_PTR result;
    } cases[] = {
        {[](HWND d) {
             // Individual is checked when the dialog opens.
             EXPECT_TRUE(IsChecked(d, IDC_NEW_INDIVIDUAL));
             EXPECT_FALSE(IsChecked(d, IDC_NEW_GROUP));
             Click(d, IDOK);
         },
         IDC_NEW_INDIVIDUAL},
        {[](HWND d) {
             Click(d, IDC_NEW_GROUP);
             Click(d, IDOK);
         },
         IDC_NEW_GROUP},
        {[](HWND d) {
             Click(d, IDC_NEW_GROUP);
             Click(d, IDCANCEL);
         },
         IDCANCEL},
    };
    // Each case gets its own local driver, and the context is null.
    for (const Case& c : cases) {
        DialogDriver d;
        d.OnNextDialog(c.act);
        // On OK the result is the id of the checked type; cancel gives IDCANCEL even after a type
        // was picked.
        EXPECT_EQ(c.result, RunDialog(IDD_NEW_ACCOUNT, nullptr, NewEntryDlgProc, nullptr));
        EXPECT_EQ(L"新增帳戶", d.dialogs.back().caption);
    }
}

}  // namespace
