// The keyboard in dialogs 101, 108, 106 and 600: the Tab order, unique mnemonics,
// Enter and Escape.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "phonebook_fixture.h"

namespace {

// Two runs of the recipient dialog: the first, with the cover offered, checks the keyboard layout
// and ends on Enter, which returns 1; the second, on a default job, ends on Escape, which returns
// 0.
TEST(Keyboard, RecipientDialogTabOrderMnemonicsEnterEscape) {
    TestJob job(kFaxFlagOfferCover, true);
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        AddRecipient(dlg, L"A", L"1");  // enables the list buttons
        // Done before TabOrder is read, so the expected order is taken with a recipient in the
        // list and the cover option set.
        Click(dlg, IDC_COVER_YES);
        EXPECT_EQ((std::vector<int>{IDC_RECIPIENT_NAME, IDC_RECIPIENT_NUMBER, IDC_RECIPIENT_SPEED_DIAL,
                                    IDC_RECIPIENT_ADD, IDC_RECIPIENT_LIST, IDC_RECIPIENT_COMM, IDC_RECIPIENT_DELETE,
                                    IDC_RECIPIENT_IMPORT, IDC_COVER_YES, IDC_COVER_SETTINGS, IDOK, IDCANCEL, IDC_RECIPIENT_HELP}),
                  TabOrder(dlg));
        // Each mnemonic letter must belong to exactly one control; the letter is streamed as a
        // char so that a failure names it.
        for (auto& m : Mnemonics(dlg)) EXPECT_EQ(1u, m.second.size()) << char(m.first);
        // Alt+N and Alt+A go to the fields their labels name.
        PostMnemonic(dlg, L'a');
        // Alt+A is sent first and Alt+N second, so each step has to move the focus rather than
        // find it already in place.
        EXPECT_EQ(IDC_RECIPIENT_NUMBER, FocusedId(dlg));
        PostMnemonic(dlg, L'n');
        EXPECT_EQ(IDC_RECIPIENT_NAME, FocusedId(dlg));
        // Tab from the name field lands on the number field, the entry after it in the expected
        // order above.
        PostKey(dlg, VK_TAB);
        EXPECT_EQ(IDC_RECIPIENT_NUMBER, FocusedId(dlg));
        // Enter in a field is OK; Escape is Cancel.
        PostKey(dlg, VK_RETURN);
    });
    // 1 is the OK result that the Enter key produced in the handler.
    EXPECT_EQ(1, job.RunRecipients());

    // A separate job and driver, so the first handler cannot run on this dialog.
    TestJob second;
    DialogDriver d2;
    d2.OnNextDialog([&](HWND dlg) { PostKey(dlg, VK_ESCAPE); });
    EXPECT_EQ(0, second.RunRecipients());
    // No timeouts: the posted Escape closed the dialog by itself.
    EXPECT_EQ(0, d2.timeouts);
}

TEST(Keyboard, ConfirmDialogTabOrderAndMnemonics) {
    TestJob job;
    // The confirm dialog is given one recipient directly through the context instead of through
    // dialog 101.
    job.ctx->recipientCount = 1;
    strcpy(job.ctx->recipients[0].faxNumber, "1");
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        EXPECT_EQ((std::vector<int>{IDC_CONFIRM_LIST, IDC_CONFIRM_DELAYED, IDC_CONFIRM_SEND, IDC_CONFIRM_ABORT,
                                    IDC_CONFIRM_HELP}),
                  TabOrder(dlg));
        // The tab order is read again after this, since the hour and minute controls only enter it
        // once delayed sending is checked.
        PostMnemonic(dlg, L'e');  // 時間指定送信(&E)
        EXPECT_TRUE(IsChecked(dlg, IDC_CONFIRM_DELAYED));
        // The separator is a tab stop that passes the focus on to the minutes.
        EXPECT_EQ((std::vector<int>{IDC_CONFIRM_LIST, IDC_CONFIRM_DELAYED, IDC_CONFIRM_HOUR, IDC_CONFIRM_MINUTE,
                                    IDC_CONFIRM_SEND, IDC_CONFIRM_ABORT, IDC_CONFIRM_HELP}),
                  TabOrder(dlg));
        // Uniqueness is checked here, in the larger layout that includes the time controls.
        for (auto& m : Mnemonics(dlg)) EXPECT_EQ(1u, m.second.size()) << char(m.first);
        PostMnemonic(dlg, L't');  // 時間(&T) goes to the hours
        EXPECT_EQ(IDC_CONFIRM_HOUR, FocusedId(dlg));
        // Send closes the dialog, and RunConfirm returns 1.
        Click(dlg, IDC_CONFIRM_SEND);
    });
    EXPECT_EQ(1, job.RunConfirm());
}

// One phonebook is read twice: by dialog 106 through Prepare with 0, and by the chooser 600
// through Prepare with 1.
TEST(Keyboard, PhonebookDialogsTabOrderMnemonicsEnterEscapeDelete) {
    PhonebookFolder pb;
    PhonebookFolder::Write(pb.DefaultBook(), kPhonebookHeader + Individual("A", "1") + Individual("B", "2"));
    TestJob job;
    pb.Prepare(job.ctx, 0);
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        EXPECT_EQ((std::vector<int>{IDC_PHONEBOOK_FIND, IDC_PHONEBOOK_ACCOUNTS, IDC_PHONEBOOK_NEW, IDC_PHONEBOOK_DELETE,
                                    IDC_PHONEBOOK_PROPERTIES, IDC_PHONEBOOK_IMPORT, IDC_PHONEBOOK_NEW_FILE,
                                    IDC_PHONEBOOK_OPEN_FILE,
                                    IDC_PHONEBOOK_SAVE_AS, IDOK, IDC_PHONEBOOK_HELP}),
                  TabOrder(dlg));
        for (auto& m : Mnemonics(dlg)) EXPECT_EQ(1u, m.second.size()) << char(m.first);
        PostMnemonic(dlg, L'y');
        EXPECT_EQ(IDC_PHONEBOOK_FIND, FocusedId(dlg));
        PostKey(dlg, VK_TAB);
        EXPECT_EQ(IDC_PHONEBOOK_ACCOUNTS, FocusedId(dlg));
        // The No answer is queued before Delete, so the deletion is declined; the dialog then
        // closes with IDOK, and exactly one box with the delete caption is expected.
        d.AnswerNextMessageBox(IDNO);
        PostKey(dlg, VK_DELETE);  // the focused list asks before deleting
        PostKey(dlg, VK_RETURN);  // the default button closes
    });
    EXPECT_EQ(IDOK, RunDialog(IDD_PHONEBOOK, nullptr, PhonebookDlgProc, job.ctx));
    ASSERT_EQ(1u, d.boxes.size());
    EXPECT_EQ(L"從電話簿刪除帳戶", d.boxes[0].caption);

    TestJob chooserJob;
    pb.Prepare(chooserJob.ctx, 1);
    // The chooser writes the picked accounts into this zeroed array of kMaxRecipients entries; it
    // lives on the test's stack, so it must outlive RunDialog.
    AccountDetails picked[kMaxRecipients] = {};
    chooserJob.ctx->pickedAccounts = picked;
    DialogDriver d2;
    std::vector<std::wstring> chosen;
    d2.OnNextDialog([&](HWND dlg) {
        EXPECT_EQ((std::vector<int>{IDC_PHONEBOOK_FIND, IDC_PHONEBOOK_ACCOUNTS, IDC_PHONEBOOK_ADD_CHOSEN,
                                    IDC_PHONEBOOK_CHOSEN, IDC_PHONEBOOK_REMOVE_CHOSEN, IDC_PHONEBOOK_NEW,
                                    IDC_PHONEBOOK_DELETE, IDC_PHONEBOOK_PROPERTIES, IDC_PHONEBOOK_IMPORT,
                                    IDC_PHONEBOOK_NEW_FILE, IDC_PHONEBOOK_OPEN_FILE, IDC_PHONEBOOK_SAVE_AS, IDOK, IDCANCEL,
                                    IDC_PHONEBOOK_HELP}),
                  TabOrder(dlg));
        for (auto& m : Mnemonics(dlg)) EXPECT_EQ(1u, m.second.size()) << char(m.first);
        // A name typed into the find field and Enter: the account is chosen.
        PostMnemonic(dlg, L'y');
        // Alt+Y put the focus in the find field; typing "b" and pressing Enter adds the matching
        // account B to the chosen list.
        TypeText(dlg, IDC_PHONEBOOK_FIND, L"b");
        PostKey(dlg, VK_RETURN);
        // Read while the dialog is still open, because Escape below cancels it.
        chosen = ListItems(dlg, IDC_PHONEBOOK_CHOSEN);
        PostMnemonic(dlg, L'c');
        EXPECT_EQ(IDC_PHONEBOOK_CHOSEN, FocusedId(dlg));
        // Escape cancels: RunDialog returns 0, yet the list read earlier still holds B.
        PostKey(dlg, VK_ESCAPE);
    });
    EXPECT_EQ(0, RunDialog(IDD_PHONEBOOK_CHOOSER, nullptr, PhonebookDlgProc, chooserJob.ctx));
    EXPECT_EQ(std::vector<std::wstring>{L"B <2>"}, chosen);
    EXPECT_EQ(0, d2.timeouts);
}

}  // namespace
