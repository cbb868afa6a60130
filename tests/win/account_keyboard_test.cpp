// The keyboard in the account dialogs 103 (both forms), 105, 107 and 700:
// the Tab order, unique mnemonics, Enter and Escape, type-ahead.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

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

// The dialog as the user meets it: shown (a dialog without WS_VISIBLE is
// shown once its queue first runs empty).
void Shown(HWND dialog) {
    // Showing the dialog first means focus, tab order and key handling are checked on the dialog
    // as it looks on screen, not before the idle show.
    if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOW);
}

// Mnemonics maps each mnemonic letter to the controls that use it. The check fails when the dialog
// has no mnemonic at all, and for each letter more than one control claims, naming the form and
// the letter.
void ExpectUniqueMnemonics(HWND dialog, const char* form) {
    auto found = Mnemonics(dialog);
    EXPECT_FALSE(found.empty()) << form;
    for (auto& m : found) EXPECT_EQ(1u, m.second.size()) << form << ": " << char(m.first);
}

// The fixture's phonebook holds two individuals, one with a non-ASCII name passed through Ansi,
// and the group Team with Anna as its only member. The owner window's list 601 shows the same
// three accounts, so the dialogs can look them up there.
class AccountKeyboard : public testing::Test {
protected:
    void SetUp() override {
        book.Write(kPhonebookHeader + IndividualBytes("Anna", "1") + IndividualBytes(Ansi(L"王小明"), "2") +
                   GroupBytes("Team", {{"Anna", "1"}}));
        ctx = book.NewContext();
    }
    void TearDown() override {
        // The group dialog may leave an encoded group record in the context. It is released with
        // GlobalFree before the context itself is released with free.
        if (ctx->groupRecord.encoded) GlobalFree(ctx->groupRecord.encoded);
        free(ctx);
    }
    TestPhonebook book;
    FaxContext* ctx = nullptr;
    OwnerWindow owner{601, {{L"Anna <1>", 1}, {L"王小明 <2>", 1}, {L"[Team]", 2}}};
};

TEST_F(AccountKeyboard, AccountEditForm) {
    DialogDriver d;
    // The entry starts from the defaults and the account details are cleared, so the edit form
    // opens with an empty fax number, which the OK check below refuses.
    ctx->workingEntry = ctx->defaultEntry;
    ClearAccountDetails(&ctx->workingAccount);
    // The callback runs once the next dialog appears and the modal loop is running. Every check in
    // it sees the live dialog.
    d.OnNextDialog([&](HWND dlg) {
        Shown(dlg);
        EXPECT_EQ((std::vector<int>{IDC_ACCOUNT_NAME, IDC_ACCOUNT_COMPANY, IDC_ACCOUNT_FAX, IDC_ACCOUNT_COMM,
                                    IDC_ACCOUNT_TELEPHONE, IDC_ACCOUNT_EMAIL, IDC_ACCOUNT_MEMO, IDOK, IDCANCEL,
                                    IDC_ACCOUNT_HELP}),
                  TabOrder(dlg));
        ExpectUniqueMnemonics(dlg, "edit form");
        // The mnemonic for m has to reach the memo edit. The next Enter then goes to the memo and
        // not to the default button.
        PostMnemonic(dlg, L'm');
        EXPECT_EQ(IDC_ACCOUNT_MEMO, FocusedId(dlg));
        PostKey(dlg, VK_RETURN);  // a new line in the memo
        // Enter in the memo becomes a line break and leaves the dialog open.
        EXPECT_EQ(L"\r\n", GetText(dlg, IDC_ACCOUNT_MEMO));
        PostMnemonic(dlg, L'n');
        EXPECT_EQ(IDC_ACCOUNT_NAME, FocusedId(dlg));
        PostKey(dlg, VK_RETURN);  // OK: the number is missing
        // The refusal is the only message box of the whole run. The driver records it rather than
        // showing it.
        ASSERT_EQ(1u, d.boxes.size());
        EXPECT_EQ(L"請輸入一個傳真號碼。", d.boxes[0].text);
        // After the refusal the dialog is still open, so Escape is what closes it.
        PostKey(dlg, VK_ESCAPE);
    });
    // EditDBInfo returns 0 when the dialog is cancelled. The file check below shows that nothing
    // was written.
    EXPECT_EQ(0, EditDBInfo(owner.window(), 601, nullptr, ctx));
    // A timeout would mean the callback returned while the dialog was still open.
    EXPECT_EQ(0, d.timeouts);
    EXPECT_EQ(kPhonebookHeader + IndividualBytes("Anna", "1") + IndividualBytes(Ansi(L"王小明"), "2") +
                  GroupBytes("Team", {{"Anna", "1"}}),
              book.Read());
}

TEST_F(AccountKeyboard, AccountReadOnlyFormAndNewAccountDialog) {
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        Shown(dlg);
        // The read-only form has a view control in place of the fax edit. It has no transmission
        // field, no OK and no help button, so Cancel is its last stop.
        EXPECT_EQ((std::vector<int>{IDC_ACCOUNT_NAME, IDC_ACCOUNT_COMPANY, IDC_ACCOUNT_FAX_VIEW,
                                    IDC_ACCOUNT_TELEPHONE, IDC_ACCOUNT_EMAIL, IDC_ACCOUNT_MEMO, IDCANCEL}),
                  TabOrder(dlg));
        ExpectUniqueMnemonics(dlg, "read-only form");
        PostKey(dlg, VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, RunDialog(IDD_ACCOUNT, nullptr, ShowDBInfoDlgProc, ctx));

    d.OnNextDialog([&](HWND dlg) {
        Shown(dlg);
        // Only the checked option of the radio pair takes part in the tab order. After g checks
        // the group option, the order shows that button instead of the individual one.
        EXPECT_EQ((std::vector<int>{IDC_NEW_INDIVIDUAL, IDOK, IDCANCEL}), TabOrder(dlg));
        ExpectUniqueMnemonics(dlg, "new account");
        PostMnemonic(dlg, L'g');
        EXPECT_TRUE(IsChecked(dlg, IDC_NEW_GROUP));
        EXPECT_EQ((std::vector<int>{IDC_NEW_GROUP, IDOK, IDCANCEL}), TabOrder(dlg));
        PostKey(dlg, VK_RETURN);
    });
    // Enter ends the new-account dialog with the id of the checked option as its result, here
    // IDC_NEW_GROUP.
    EXPECT_EQ(IDC_NEW_GROUP, RunDialog(IDD_NEW_ACCOUNT, nullptr, NewEntryDlgProc, nullptr));
    d.OnNextDialog([&](HWND dlg) { PostKey(dlg, VK_ESCAPE); });
    // Escape gives IDCANCEL whichever option is checked.
    EXPECT_EQ(IDCANCEL, RunDialog(IDD_NEW_ACCOUNT, nullptr, NewEntryDlgProc, nullptr));
    EXPECT_EQ(0, d.timeouts);
}

TEST_F(AccountKeyboard, GroupDialogAndGroupView) {
    DialogDriver d;
    // An empty group name makes the group dialog start as a new group with no members.
    ctx->groupRecord.name[0] = L'\0';
    d.OnNextDialog([&](HWND dlg) {
        Shown(dlg);
        EXPECT_EQ((std::vector<int>{IDC_GROUP_NAME, IDC_GROUP_TYPE_AHEAD, IDC_GROUP_ACCOUNTS, IDC_GROUP_PROPERTIES,
                                    IDC_GROUP_ADD, IDC_GROUP_MEMBERS, IDC_GROUP_DELETE, IDOK, IDCANCEL,
                                    IDC_GROUP_HELP}),
                  TabOrder(dlg));
        ExpectUniqueMnemonics(dlg, "group");
        // Type-ahead picks the account; Enter adds it (至-> is the default button).
        PostMnemonic(dlg, L'y');
        // The mnemonic y puts focus on the type-ahead edit, ready for typing.
        EXPECT_EQ(IDC_GROUP_TYPE_AHEAD, FocusedId(dlg));
        TypeText(dlg, IDC_GROUP_TYPE_AHEAD, L"王");
        // Typing the first character of the non-ASCII name selects that account in the accounts
        // list. The selected index is read back through the list's items.
        EXPECT_EQ(L"王小明 <2>", ListItems(dlg, IDC_GROUP_ACCOUNTS)[ListSelection(dlg, IDC_GROUP_ACCOUNTS).at(0)]);
        PostKey(dlg, VK_RETURN);
        // The member list held nothing before, so the one Enter added exactly the typed-ahead
        // account.
        EXPECT_EQ((std::vector<std::wstring>{L"王小明 <2>"}), ListItems(dlg, IDC_GROUP_MEMBERS));
        PostKey(dlg, VK_ESCAPE);
    });
    // Escape after an add still returns 0, as the edit form does.
    EXPECT_EQ(0, EditDBGroup(owner.window(), 601, nullptr, ctx));

    // The group view takes its group from the owner list's selection. The caption checked below is
    // built from that group's name.
    owner.Select(L"[Team]");
    d.OnNextDialog([&](HWND dlg) {
        Shown(dlg);
        // The view drops the name, add, members, delete, OK and help controls, so it is left with
        // four stops.
        EXPECT_EQ((std::vector<int>{IDC_GROUP_TYPE_AHEAD, IDC_GROUP_ACCOUNTS, IDC_GROUP_PROPERTIES, IDCANCEL}),
                  TabOrder(dlg));
        ExpectUniqueMnemonics(dlg, "group view");
        PostKey(dlg, VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, RunDialog(IDD_GROUP_VIEW, owner.window(), ShowDBGrpDlgProc, ctx));
    EXPECT_EQ(L"Team的群組內容", d.dialogs.back().caption);
    EXPECT_EQ(0, d.timeouts);
    // Neither group dialog raised a message box.
    EXPECT_TRUE(d.boxes.empty());
}

}  // namespace
