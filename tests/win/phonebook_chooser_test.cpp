// The phonebook from the recipient dialog: the current phonebook in 1016,
// the chooser 600 with its chosen list and the 50-recipient limit,
// placeholders resolved on OK, and typed recipients saved with 1011.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <vector>

#include "phonebook_fixture.h"

namespace {

const wchar_t kAddCaption[] = L"新增受信方至清單";
// The limit text when only part of the selection fit; kLimitReached is the text when nothing more
// could be added.
const wchar_t kLimitMet[] = L"清單中的受信方數量已經達到極限50個帳戶。\n某些帳戶無法新增。";
const wchar_t kLimitReached[] = L"清單中的受信方數量已經達到極限50個帳戶。\n無法新增帳戶。";

// Looks up each text with LB_FINDSTRINGEXACT from the start of the list (-1); a text that is
// absent yields LB_ERR, which is passed on unchanged.
void SelectTexts(HWND dlg, int listId, const std::vector<std::wstring>& texts) {
    std::vector<int> indexes;
    for (const std::wstring& t : texts)
        indexes.push_back(static_cast<int>(
            SendDlgItemMessageW(dlg, listId, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(t.c_str()))));
    SelectListItems(dlg, listId, indexes);
}

// A job over the folder's phonebook.
struct PhonebookJob : TestJob {
    // Prepare with 1 sets up the same context form that the chooser test in the keyboard file
    // uses.
    explicit PhonebookJob(const PhonebookFolder& pb) { pb.Prepare(ctx, 1); }
};

// The chooser run directly over a chosen list of count recipients.
struct Chooser {
    PhonebookJob job;
    AccountDetails* accounts;
    // The account array is zeroed, holds kMaxRecipients entries, belongs to this object and is
    // freed in the destructor; count entries are copied from defaultEntry and then named, so 3
    // gives R0 <100>, R1 <101>, R2 <102>.
    Chooser(const PhonebookFolder& pb, int count) : job(pb) {
        accounts = static_cast<AccountDetails*>(calloc(kMaxRecipients, sizeof(AccountDetails)));
        job.ctx->pickedAccounts = accounts;
        job.ctx->pickedCount = count;
        for (int i = 0; i < count; ++i) {
            RecipientEntry& e = job.ctx->pickedRecipients[i];
            e = job.ctx->defaultEntry;
            snprintf(e.name, sizeof e.name, "R%d", i);
            snprintf(e.faxNumber, sizeof e.faxNumber, "%d", 100 + i);
        }
    }
    ~Chooser() { free(accounts); }
    INT_PTR Run() { return RunDialog(IDD_PHONEBOOK_CHOOSER, nullptr, PhonebookDlgProc, job.ctx); }
};

// The chooser is opened from the recipient dialog; its handler is registered inside the first one,
// so it serves the dialog that the phonebook button opens.
TEST(PhonebookChooser, PicksAccountsIntoTheRecipientList) {
    PhonebookFolder pb;
    PhonebookFolder::Write(pb.DefaultBook(), kPhonebookHeader + Individual("A", "1", "Acme") + Individual("B", "2") +
                                                 Individual("C", "3") + Group("Team", {{"B", "2"}, {"Gone", "9"}}));
    PhonebookJob job(pb);
    DialogDriver d;
    std::vector<std::wstring> chosen, recipients, afterDelete;
    bool dataEnabled = false;
    d.OnNextDialog([&](HWND dlg) {
        EXPECT_EQ(pb.DefaultBook(), GetText(dlg, IDC_RECIPIENT_PHONEBOOK_PATH));
        EXPECT_TRUE(IsEnabled(dlg, IDC_RECIPIENT_PHONEBOOK));
        AddRecipient(dlg, L"Typed", L"5");
        // Registered before the click below, which opens the chooser.
        d.OnNextDialog([&](HWND chooser) {
            EXPECT_EQ(std::vector<std::wstring>{L"Typed <5>"}, ListItems(chooser, IDC_PHONEBOOK_CHOSEN));
            // Three selected: the last one in the list comes first.
            SelectTexts(chooser, IDC_PHONEBOOK_ACCOUNTS, {L"A <1>", L"B <2>", L"C <3>"});
            // The expected order after Typed is C, B, A: the three selected accounts are added
            // from the last one in the list back to the first.
            Click(chooser, IDC_PHONEBOOK_ADD_CHOSEN);
            // A group: its members; B is there already (No), Gone is added.
            SelectTexts(chooser, IDC_PHONEBOOK_ACCOUNTS, {L"[Team]"});
            // Team holds B, which is already chosen, and Gone; IDNO answers the duplicate prompt
            // for B, so only Gone is appended.
            d.AnswerNextMessageBox(IDNO);
            Click(chooser, IDC_PHONEBOOK_ADD_CHOSEN);
            chosen = ListItems(chooser, IDC_PHONEBOOK_CHOSEN);
            // C is deleted from the phonebook before OK: its placeholder
            // keeps its name and number.
            SelectTexts(chooser, IDC_PHONEBOOK_ACCOUNTS, {L"C <3>"});
            // Yes confirms the deletion of C, which was selected just before; the key goes to the
            // list itself, and the remaining A, B and [Team] make three items.
            d.AnswerNextMessageBox(IDYES);
            PressKey(GetDlgItem(chooser, IDC_PHONEBOOK_ACCOUNTS), VK_DELETE);
            afterDelete = ListItems(chooser, IDC_PHONEBOOK_ACCOUNTS);
            Click(chooser, IDOK);
        });
        Click(dlg, IDC_RECIPIENT_PHONEBOOK);
        // Read after the chooser's OK; it must match the chosen list in the same order.
        recipients = ListItems(dlg, IDC_RECIPIENT_LIST);
        SelectTexts(dlg, IDC_RECIPIENT_LIST, {L"A <1>"});
        // A was picked from the phonebook, and with it selected the data button is enabled.
        dataEnabled = IsEnabled(dlg, IDC_RECIPIENT_DATA);
        Click(dlg, IDCANCEL);
    });
    // Cancel closed the recipient dialog, but the context still holds what the chooser's OK wrote,
    // and the checks below read it.
    job.RunRecipients();
    EXPECT_EQ(0, d.timeouts);
    EXPECT_EQ((std::vector<std::wstring>{L"Typed <5>", L"C <3>", L"B <2>", L"A <1>", L"Gone <9>"}), chosen);
    EXPECT_EQ(chosen, recipients);
    EXPECT_EQ(3u, afterDelete.size());
    EXPECT_TRUE(dataEnabled);

    ASSERT_EQ(5, job.ctx->recipientCount);
    FaxContext* ctx = job.ctx;
    // Index 0 is the typed recipient (flag 0); index 3 is A, whose company, flag and number were
    // read from the phonebook on OK.
    EXPECT_EQ(0u, ctx->recipientAccounts[0].flag);                // typed
    EXPECT_STREQ(L"Acme", ctx->recipientAccounts[3].company);      // read on OK
    EXPECT_EQ(1u, ctx->recipientAccounts[3].flag);
    EXPECT_EQ(Bytes("1"), Bytes(ctx->recipients[3].faxNumber));
    // C was deleted before OK and Gone exists only inside the group, so both keep their name and
    // number with flag 1 and specialMode '0'.
    for (int i : {1, 4}) {  // deleted, and never an account: name and number only
        EXPECT_EQ(1u, ctx->recipientAccounts[i].flag) << i;
        EXPECT_EQ('0', ctx->recipients[i].specialMode) << i;
    }
    EXPECT_EQ(Bytes("C"), Bytes(ctx->recipients[1].name));
    EXPECT_EQ(Bytes("3"), Bytes(ctx->recipients[1].faxNumber));
    EXPECT_STREQ(L"Gone", ctx->recipientAccounts[4].name);

    // The boxes in order: the duplicate prompt for B, the delete confirmation, and one read
    // failure each for C and for Gone.
    std::vector<std::wstring> texts, captions;
    for (const SeenMessageBox& b : d.boxes) {
        texts.push_back(b.text);
        captions.push_back(b.caption);
    }
    EXPECT_EQ((std::vector<std::wstring>{L"名稱：  B\n傳真號碼：2\n\n清單中已經存在此受信方。\n是否仍要新增？",
                                         L"您是否要從現在的傳真電話簿刪除選取的帳戶？",
                                         L"名稱：  C\n傳真號碼：3\n\n資料庫錯誤。\n無法擷取受信方內容。",
                                         L"名稱：  Gone\n傳真號碼：9\n\n資料庫錯誤。\n無法擷取受信方內容。"}),
              texts);
    EXPECT_EQ((std::vector<std::wstring>{kAddCaption, L"從電話簿刪除帳戶", L"讀取受信方內容", L"讀取受信方內容"}),
              captions);
    // The read-failure box is shown without an icon.
    EXPECT_EQ(0u, d.boxes[2].icon);
}

TEST(PhonebookChooser, FiftyRecipientsAtMost) {
    PhonebookFolder pb;
    PhonebookFolder::Write(pb.DefaultBook(), kPhonebookHeader + Individual("A", "1") + Individual("B", "2"));
    // 49 recipients are already chosen, so only one slot is left.
    Chooser chooser(pb, 49);
    DialogDriver d;
    std::vector<std::wstring> chosen;
    d.OnNextDialog([&](HWND dlg) {
        SelectTexts(dlg, IDC_PHONEBOOK_ACCOUNTS, {L"A <1>", L"B <2>"});
        // B is added first, as selections go in reverse, and fills slot 50; A no longer fits,
        // which gives kLimitMet.
        Click(dlg, IDC_PHONEBOOK_ADD_CHOSEN);  // B fits, A does not
        // The list is full, so the second click adds nothing and shows kLimitReached.
        Click(dlg, IDC_PHONEBOOK_ADD_CHOSEN);  // full
        chosen = ListItems(dlg, IDC_PHONEBOOK_CHOSEN);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, chooser.Run());
    ASSERT_EQ(50u, chosen.size());
    EXPECT_EQ(L"B <2>", chosen.back());
    // The count after OK is 50, in line with the 50 rows in the list.
    EXPECT_EQ(50, chooser.job.ctx->pickedCount);
    ASSERT_EQ(2u, d.boxes.size());
    EXPECT_EQ(kLimitMet, d.boxes[0].text);
    EXPECT_EQ(kLimitReached, d.boxes[1].text);
    for (const SeenMessageBox& b : d.boxes) {
        EXPECT_EQ(kAddCaption, b.caption);
        EXPECT_EQ(UINT(MB_ICONWARNING), b.icon);
    }
}

TEST(PhonebookChooser, RemoveFromTheChosenListAndCancel) {
    PhonebookFolder pb;
    PhonebookFolder::Write(pb.DefaultBook(), kPhonebookHeader + Individual("A", "1"));
    Chooser chooser(pb, 3);
    DialogDriver d;
    std::vector<std::wstring> chosen;
    d.OnNextDialog([&](HWND dlg) {
        EXPECT_TRUE(IsEnabled(dlg, IDC_PHONEBOOK_ADD_CHOSEN));
        // Selects R0 and R2 of the three recipients created by Chooser.
        SelectListItems(dlg, IDC_PHONEBOOK_CHOSEN, {0, 2});
        d.AnswerNextMessageBox(IDYES);
        Click(dlg, IDC_PHONEBOOK_REMOVE_CHOSEN);
        // Lets the dialog finish the removal before the list and the count are read.
        PumpDialog(dlg);
        chosen = ListItems(dlg, IDC_PHONEBOOK_CHOSEN);
        // The count is read from the context that the dialog keeps in DWLP_USER, so it shows the
        // state while the dialog is open.
        EXPECT_EQ(1, reinterpret_cast<FaxContext*>(GetWindowLongPtrW(dlg, DWLP_USER))->pickedCount);
        PostKey(dlg, VK_ESCAPE);
    });
    EXPECT_EQ(0, chooser.Run());
    EXPECT_EQ(std::vector<std::wstring>{L"R1 <101>"}, chosen);
    // The remaining R1 moved to slot 0 of pickedRecipients, and it stays there even though Escape
    // ends with 0.
    EXPECT_EQ(Bytes("R1"), Bytes(chooser.job.ctx->pickedRecipients[0].name));
    ASSERT_EQ(1u, d.boxes.size());
    EXPECT_EQ(L"您是否要從清單中刪除選取的傳真受信方？", d.boxes[0].text);
    EXPECT_EQ(L"從清單中刪除受信方", d.boxes[0].caption);
}

TEST(PhonebookChooser, TypedRecipientsAreSavedInThePhonebook) {
    PhonebookFolder pb;
    PhonebookFolder::Write(pb.DefaultBook(), kPhonebookHeader + Individual("A", "1", "Acme"));
    PhonebookJob job(pb);
    DialogDriver d;
    bool dataAfter = false;
    d.OnNextDialog([&](HWND dlg) {
        // A also exists in the book, with the company Acme; the third recipient is a speed dial,
        // marked by the true argument.
        AddRecipient(dlg, L"A", L"1");
        AddRecipient(dlg, L"王小明", L"2");
        AddRecipient(dlg, L"S", L"7", true);
        SelectListItems(dlg, IDC_RECIPIENT_LIST, {0, 1, 2});
        // Yes answers the prompt to replace A; the speed dial is not saved and gets an information
        // box instead.
        d.AnswerNextMessageBox(IDYES);  // replace A
        Click(dlg, IDC_RECIPIENT_TO_PHONEBOOK);
        SelectListItems(dlg, IDC_RECIPIENT_LIST, {1});
        // Once saved, the typed name has a phonebook account, so the data button is enabled for
        // it.
        dataAfter = IsEnabled(dlg, IDC_RECIPIENT_DATA);
        // Nothing selected: the warning.
        SelectListItems(dlg, IDC_RECIPIENT_LIST, {});
        // With an empty selection the click only shows the warning, the third box.
        Click(dlg, IDC_RECIPIENT_TO_PHONEBOOK);
        Click(dlg, IDCANCEL);
    });
    job.RunRecipients();
    ASSERT_EQ(3u, d.boxes.size());
    EXPECT_EQ(L"名稱：  A\n傳真號碼：1\n\n該受信方已經存在於現在的傳真電話簿中。\n您是否要取代？", d.boxes[0].text);
    EXPECT_EQ(L"您的選擇包括一個或多個短縮撥號。\n這些短縮撥號無法新增至傳真電話簿。", d.boxes[1].text);
    EXPECT_EQ(UINT(MB_ICONINFORMATION), d.boxes[1].icon);
    EXPECT_EQ(L"請從清單選擇至少一個受信方，新增至現在的傳真電話簿。", d.boxes[2].text);
    for (const SeenMessageBox& b : d.boxes) EXPECT_EQ(L"新增至電話簿", b.caption);
    EXPECT_TRUE(dataAfter);
    // A is now flagged as an account (1); the speed dial at index 2 stays at 0.
    EXPECT_EQ(1u, job.ctx->recipientAccounts[0].flag);
    EXPECT_EQ(0u, job.ctx->recipientAccounts[2].flag);
    // A replaced in place of the old record (its company is gone), then 王小明 appended.
    EXPECT_EQ(kPhonebookHeader + Individual("A", "1") + Individual("\xA4\xFD\xA4\x70\xA9\xFA", "2"),
              PhonebookFolder::Read(pb.DefaultBook()));
}

// Each half has its own folder and job; the first sits in a block so they are destroyed before the
// second half begins.
TEST(PhonebookChooser, WithoutAUsablePhonebook) {
    // A phonebook folder on a drive that is not there: no phonebook, quietly.
    {
        PhonebookFolder pb;
        PhonebookJob job(pb);
        wcscpy(job.ctx->phonebookFolder, L"Q:\\nowhere\\fax");
        DialogDriver d;
        d.OnNextDialog([&](HWND dlg) {
            EXPECT_EQ(L"--無--", GetText(dlg, IDC_RECIPIENT_PHONEBOOK_PATH));
            AddRecipient(dlg, L"A", L"1");
            EXPECT_FALSE(IsEnabled(dlg, IDC_RECIPIENT_TO_PHONEBOOK));
            Click(dlg, IDCANCEL);
        });
        job.RunRecipients();
        EXPECT_TRUE(d.boxes.empty());
        EXPECT_EQ(1u, job.ctx->noPhonebook);
        EXPECT_EQ(L"<none>", pb.Remembered());
    }
    // The default phonebook held open by another program: the message.
    PhonebookFolder pb;
    PhonebookFolder::Write(pb.DefaultBook(), kPhonebookHeader);
    // Share mode 0 opens the file exclusively, so the dialog cannot open it; it is released only
    // after the run.
    HANDLE held = CreateFileW(pb.DefaultBook().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    PhonebookJob job(pb);
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) { Click(dlg, IDCANCEL); });
    job.RunRecipients();
    CloseHandle(held);
    ASSERT_EQ(1u, d.boxes.size());
    EXPECT_EQ(L"找不到傳真電話簿資料檔案 - " + pb.DefaultBook(), d.boxes[0].text);
    EXPECT_EQ(L"資料庫檔案錯誤", d.boxes[0].caption);
    // noPhonebook is set here as well, with the not-found message.
    EXPECT_EQ(1u, job.ctx->noPhonebook);
}

}  // namespace
