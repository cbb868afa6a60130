// Dialog 101 driven as a user drives it: typing, adding, deleting, the
// speed-dial rules, the refusals and OK / Cancel.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job_fixture.h"

namespace {

// Caption of every box that Add raises: the refusals and the duplicate question.
const wchar_t kAddCaption[] = L"新增受信方至清單";

TEST(RecipientDialog, StartsEmptyInNumberModeWithTheCallersOptions) {
    // flags and withCover go into the job; the other fields are what the dialog and context must
    // show for them.
    struct Case {
        DWORD flags;
        bool withCover;
        int speedDialMax;
        int thirdMode;          // commModeIdsRecipient[2]
        // The cover controls are visible only with a cover record and enabled only when
        // kFaxFlagOfferCover is set as well.
        bool coverVisible, coverEnabled;
    } cases[] = {
        {0, false, 500, -1, false, false},
        {kFaxFlagAllowG4 | kFaxFlagSpeedDial999, false, 999, 1052, false, false},
        {0, true, 500, -1, true, false},
        {kFaxFlagOfferCover, true, 500, -1, true, true},
    };
    for (const Case& c : cases) {
        TestJob job(c.flags, c.withCover);
        // A nonzero count beforehand shows that the dialog starts from an empty list, checked as 0
        // after Cancel.
        job.ctx->recipientCount = 3;  // whatever was there is dropped
        DialogDriver d;
        d.OnNextDialog([&](HWND dlg) {
            EXPECT_EQ(IDC_RECIPIENT_NAME, FocusedId(dlg));
            EXPECT_TRUE(IsVisible(dlg, IDC_RECIPIENT_NUMBER_LABEL));
            EXPECT_FALSE(IsVisible(dlg, IDC_RECIPIENT_SPEED_LABEL_500));
            EXPECT_FALSE(IsVisible(dlg, IDC_RECIPIENT_SPEED_LABEL_200));
            EXPECT_FALSE(IsVisible(dlg, IDC_RECIPIENT_SPEED_LABEL_999));
            EXPECT_FALSE(IsChecked(dlg, IDC_RECIPIENT_SPEED_DIAL));
            // With no phonebook loaded the path label shows its placeholder text.
            EXPECT_EQ(L"--無--", GetText(dlg, IDC_RECIPIENT_PHONEBOOK_PATH));
            EXPECT_TRUE(IsEnabled(dlg, IDC_RECIPIENT_ADD));
            // With nothing selected and no phonebook, these buttons are off; only Add and Import
            // start enabled.
            for (int id : {IDC_RECIPIENT_DATA, IDC_RECIPIENT_COMM, IDC_RECIPIENT_DELETE, IDC_RECIPIENT_TO_PHONEBOOK,
                           IDC_RECIPIENT_PHONEBOOK, IDC_COVER_SETTINGS})
                EXPECT_FALSE(IsEnabled(dlg, id)) << id;
            EXPECT_TRUE(IsEnabled(dlg, IDC_RECIPIENT_IMPORT));
            for (int id : {IDC_COVER_NO, IDC_COVER_YES, IDC_COVER_GROUP}) {
                EXPECT_EQ(c.coverVisible, IsVisible(dlg, id)) << id;
                EXPECT_EQ(c.coverEnabled, IsEnabled(dlg, id)) << id;
            }
            // "No cover" is checked even where the cover controls are hidden.
            EXPECT_TRUE(IsChecked(dlg, IDC_COVER_NO));
            EXPECT_TRUE(ListItems(dlg, IDC_RECIPIENT_LIST).empty());
            Click(dlg, IDCANCEL);
        });
        // Cancel ends the dialog with 0.
        EXPECT_EQ(0, job.RunRecipients());
        // Only the case with kFaxFlagSpeedDial999 raises the limit to 999; it is also the only
        // case whose third comm-mode id is 1052 instead of -1.
        EXPECT_EQ(c.speedDialMax, job.ctx->speedDialMax);
        EXPECT_EQ(c.thirdMode, job.ctx->commModeIdsRecipient[2]);
        EXPECT_EQ(0, job.ctx->recipientCount);
        ASSERT_EQ(1u, d.dialogs.size());
        EXPECT_EQ(L"傳真受信方", d.dialogs[0].caption);
    }
}

// What is left in a field after the user typed or pasted into it.
TEST(RecipientDialog, FieldsKeepOnlyAdmittedText) {
    // Fifteen such characters make 30 bytes in code page 950, the name field's limit; a character
    // that would cross it is dropped whole.
    const std::wstring fifteen(15, L'傳');
    struct Case {
        DWORD flags;
        bool speedDial;
        int field;
        bool paste;
        std::wstring input;
        std::wstring left;
    } cases[] = {
        {0, false, IDC_RECIPIENT_NAME, false, L"A[B]C", L"ABC"},
        {0, false, IDC_RECIPIENT_NAME, true, L"[A]]B[C]", L"ABC"},
        {0, false, IDC_RECIPIENT_NAME, true, L"王小明", L"王小明"},
        {kFaxFlagPostScript, false, IDC_RECIPIENT_NAME, true, L"A王B]é", L"ABé"},
        {kFaxFlagPostScript, false, IDC_RECIPIENT_NAME, false, L"中a]", L"a"},
        // 30 bytes of code page 950, cut between characters
        {0, false, IDC_RECIPIENT_NAME, true, fifteen + L"傳", fifteen},
        {0, false, IDC_RECIPIENT_NAME, true, L"a" + fifteen, L"a" + std::wstring(14, L'傳')},
        {0, false, IDC_RECIPIENT_NAME, false, std::wstring(14, L'傳') + L"a傳", std::wstring(14, L'傳') + L"a"},
        {0, false, IDC_RECIPIENT_NAME, false, std::wstring(14, L'傳') + L"ab", std::wstring(14, L'傳') + L"ab"},
        {0, false, IDC_RECIPIENT_NAME, false, fifteen + L"x", fifteen},
        {0, false, IDC_RECIPIENT_NAME, true, std::wstring(40, L'x'), std::wstring(30, L'x')},
        // fax numbers: upper case, no blank, comma or bracket, ASCII only
        {0, false, IDC_RECIPIENT_NUMBER, false, L"02-goodfax", L"02-GOODFAX"},
        {0, false, IDC_RECIPIENT_NUMBER, true, L"02 1,2[3]4傳5~", L"0212345"},
        {0, false, IDC_RECIPIENT_NUMBER, true, std::wstring(35, L'1'), std::wstring(30, L'1')},
        // speed-dial numbers: digits and '*', three at most
        {0, true, IDC_RECIPIENT_NUMBER, false, L"1a*#", L"1*"},
        {0, true, IDC_RECIPIENT_NUMBER, false, L"1234", L"123"},
        {0, true, IDC_RECIPIENT_NUMBER, true, L"x9*", L"9*"},
    };
    // Each case starts a fresh job and dialog, so nothing typed in one case reaches the next.
    for (const Case& c : cases) {
        TestJob job(c.flags);
        DialogDriver d;
        std::wstring left;
        d.OnNextDialog([&](HWND dlg) {
            // Speed-dial mode is switched on before the text, because the number field admits
            // different text in that mode.
            if (c.speedDial) Click(dlg, IDC_RECIPIENT_SPEED_DIAL);
            if (c.paste) Paste(dlg, c.field, c.input.c_str());
            else TypeText(dlg, c.field, c.input.c_str());
            // Read before Cancel, while the field still exists.
            left = GetText(dlg, c.field);
            Click(dlg, IDCANCEL);
        });
        job.RunRecipients();
        // The failure message names the input length and the case index, taken from the case's
        // position in the table.
        EXPECT_EQ(c.left, left) << "input " << std::string(c.input.begin(), c.input.end()).size() << " chars, case "
                                << (&c - cases);
    }
}

TEST(RecipientDialog, AddTakesTheTypedRecipient) {
    TestJob job(kFaxFlagAllowG4);
    // A new recipient copies defaultEntry, so commMode 1 shows up in the stored entry below.
    job.ctx->defaultEntry.commMode = 1;  // every new recipient starts as the template
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        // Blanks around the name are trimmed and the inner blank kept, giving the list line "王 小明
        // <03-1234-5678>".
        AddRecipient(dlg, L"  王 小明  ", L"03-1234-5678");
        EXPECT_EQ(std::vector<std::wstring>{L"王 小明 <03-1234-5678>"}, ListItems(dlg, IDC_RECIPIENT_LIST));
        EXPECT_EQ(std::vector<int>{0}, ListSelection(dlg, IDC_RECIPIENT_LIST));
        EXPECT_EQ(IDC_RECIPIENT_LIST, FocusedId(dlg));
        EXPECT_EQ(L"", GetText(dlg, IDC_RECIPIENT_NAME));
        EXPECT_EQ(L"", GetText(dlg, IDC_RECIPIENT_NUMBER));
        EXPECT_TRUE(IsEnabled(dlg, IDC_RECIPIENT_COMM));
        EXPECT_TRUE(IsEnabled(dlg, IDC_RECIPIENT_DELETE));
        EXPECT_FALSE(IsEnabled(dlg, IDC_RECIPIENT_DATA));
        // Adding to the phonebook needs a loaded phonebook, which this job has not.
        EXPECT_FALSE(IsEnabled(dlg, IDC_RECIPIENT_TO_PHONEBOOK));  // no phonebook

        AddRecipient(dlg, L"", L"12", true);  // speed dial, no name
        // A speed-dial number is padded to three digits and shown in quotes; with no name the line
        // starts with a blank.
        EXPECT_EQ(L" <'012'>", ListItems(dlg, IDC_RECIPIENT_LIST)[1]);
        EXPECT_EQ(std::vector<int>{1}, ListSelection(dlg, IDC_RECIPIENT_LIST));
        EXPECT_FALSE(IsEnabled(dlg, IDC_RECIPIENT_COMM));  // no settings for a speed-dial entry
        SelectListItems(dlg, IDC_RECIPIENT_LIST, {0});
        EXPECT_TRUE(IsEnabled(dlg, IDC_RECIPIENT_COMM));
        // Two selected recipients disable the settings button again.
        SelectListItems(dlg, IDC_RECIPIENT_LIST, {0, 1});
        EXPECT_FALSE(IsEnabled(dlg, IDC_RECIPIENT_COMM));
        Click(dlg, IDCANCEL);
    });
    // Cancel returns 0 but leaves the recipients in the context, counted below.
    EXPECT_EQ(0, job.RunRecipients());
    EXPECT_TRUE(d.boxes.empty());
    ASSERT_EQ(2, job.ctx->recipientCount);
    const RecipientEntry& first = job.ctx->recipients[0];
    EXPECT_EQ(Bytes("\xA4\xFD \xA4\x70\xA9\xFA"), Bytes(first.name));  // 王 小明 in Big5
    EXPECT_EQ(Bytes("03-1234-5678"), Bytes(first.faxNumber));
    // An entry typed as a plain number has speedDial 0; the speed-dial one below has 1.
    EXPECT_EQ(0u, first.speedDial);
    EXPECT_EQ(1, first.commMode);
    // These settings hold the character '0', not the value 0.
    EXPECT_EQ('0', first.specialMode);
    EXPECT_EQ('0', first.relayPrint);
    // The wide name and number are kept beside the code page 950 entry at the same index.
    EXPECT_STREQ(L"王 小明", job.ctx->recipientAccounts[0].name);
    EXPECT_STREQ(L"03-1234-5678", job.ctx->recipientAccounts[0].faxNumber);
    EXPECT_EQ(0u, job.ctx->recipientAccounts[0].flag);
    EXPECT_EQ(Bytes("012"), Bytes(job.ctx->recipients[1].faxNumber));
    EXPECT_EQ(1u, job.ctx->recipients[1].speedDial);
    EXPECT_EQ(Bytes(""), Bytes(job.ctx->recipients[1].name));
}

// The speed-dial table, through the dialog: what Add does with each input.
TEST(RecipientDialog, SpeedDialNumbersAtAndBeyondTheLimits) {
    const wchar_t* kWildcard = L"短縮號碼無效。\n萬用字元(*)僅可用於dd*或***格式。";
    const wchar_t* kRange = L"輸入的短縮號碼超出範圍。";
    struct Case {
        DWORD flags;
        const wchar_t* typed;
        // Null means Add accepts the number and the list shows line.
        const wchar_t* message;  // null: added
        const wchar_t* line;
    } cases[] = {
        {0, L"1", nullptr, L"A <'001'>"},     {0, L"01", nullptr, L"A <'001'>"},
        {0, L"500", nullptr, L"A <'500'>"},   {0, L"50*", nullptr, L"A <'50*'>"},
        {0, L"***", nullptr, L"A <'***'>"},   {0, L"00*", nullptr, L"A <'00*'>"},
        {0, L"000", kRange, nullptr},         {0, L"501", kRange, nullptr},
        {0, L"51*", kRange, nullptr},         {0, L"*", kWildcard, nullptr},
        {0, L"1*", kWildcard, nullptr},       {0, L"*1*", kWildcard, nullptr},
        {0, L"**1", kWildcard, nullptr},      {0, L"1**", kWildcard, nullptr},
        {kFaxFlagSpeedDial999, L"999", nullptr, L"A <'999'>"},
        {kFaxFlagSpeedDial999, L"99*", nullptr, L"A <'99*'>"},
        {kFaxFlagSpeedDial999, L"000", kRange, nullptr},
    };
    for (const Case& c : cases) {
        TestJob job(c.flags);
        DialogDriver d;
        std::vector<std::wstring> items;
        bool labelFor999 = false;
        d.OnNextDialog([&](HWND dlg) {
            Click(dlg, IDC_RECIPIENT_SPEED_DIAL);
            // The label for 999 is shown exactly when kFaxFlagSpeedDial999 is set, and the 500
            // label in the other cases.
            labelFor999 = IsVisible(dlg, IDC_RECIPIENT_SPEED_LABEL_999);
            EXPECT_NE(labelFor999, IsVisible(dlg, IDC_RECIPIENT_SPEED_LABEL_500));
            // Speed-dial mode hides the ordinary number label.
            EXPECT_FALSE(IsVisible(dlg, IDC_RECIPIENT_NUMBER_LABEL));
            AddRecipient(dlg, L"A", c.typed, true);
            items = ListItems(dlg, IDC_RECIPIENT_LIST);
            Click(dlg, IDCANCEL);
        });
        job.RunRecipients();
        // A narrow copy of the typed number, used only to name the case in failure messages.
        std::string label(c.typed, c.typed + wcslen(c.typed));
        EXPECT_EQ(c.flags == kFaxFlagSpeedDial999, labelFor999) << label;
        if (c.message) {
            ASSERT_EQ(1u, d.boxes.size()) << label;
            EXPECT_EQ(c.message, d.boxes[0].text) << label;
            EXPECT_EQ(kAddCaption, d.boxes[0].caption);
            EXPECT_EQ(UINT(MB_ICONWARNING), d.boxes[0].icon);
            // A refused number adds nothing to the list.
            EXPECT_TRUE(items.empty()) << label;
        } else {
            EXPECT_TRUE(d.boxes.empty()) << label;
            EXPECT_EQ(std::vector<std::wstring>{c.line}, items) << label;
        }
    }
}

TEST(RecipientDialog, SwitchingModesEmptiesTheNumber) {
    TestJob job;
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        TypeText(dlg, IDC_RECIPIENT_NUMBER, L"0312");
        // Each switch of mode empties the number and toggles speedDialInput in the context.
        Click(dlg, IDC_RECIPIENT_SPEED_DIAL);
        EXPECT_EQ(L"", GetText(dlg, IDC_RECIPIENT_NUMBER));
        EXPECT_EQ(1u, job.ctx->speedDialInput);
        TypeText(dlg, IDC_RECIPIENT_NUMBER, L"12");
        Click(dlg, IDC_RECIPIENT_SPEED_DIAL);
        EXPECT_EQ(L"", GetText(dlg, IDC_RECIPIENT_NUMBER));
        EXPECT_EQ(0u, job.ctx->speedDialInput);
        EXPECT_TRUE(IsVisible(dlg, IDC_RECIPIENT_NUMBER_LABEL));
        TypeText(dlg, IDC_RECIPIENT_NUMBER, L"0312345678");
        // Back in number mode the 30-character limit applies again; ten digits would be cut to
        // three under the speed-dial limit.
        EXPECT_EQ(L"0312345678", GetText(dlg, IDC_RECIPIENT_NUMBER));  // 30 again, not 3
        Click(dlg, IDCANCEL);
    });
    job.RunRecipients();
}

TEST(RecipientDialog, RefusesAnEmptyNumberAndAsksBeforeADuplicate) {
    TestJob job;
    DialogDriver d;
    // Answers are used in order: OK for the empty-number warning, No for the first duplicate
    // question, Yes for the second.
    d.AnswerNextMessageBox(IDOK);
    d.AnswerNextMessageBox(IDNO);
    d.AnswerNextMessageBox(IDYES);
    d.OnNextDialog([&](HWND dlg) {
        TypeText(dlg, IDC_RECIPIENT_NAME, L"A");
        Click(dlg, IDC_RECIPIENT_ADD);  // no number
        // After the refusal the cursor goes to the number field and the typed name stays.
        EXPECT_EQ(IDC_RECIPIENT_NUMBER, FocusedId(dlg));
        EXPECT_EQ(L"A", GetText(dlg, IDC_RECIPIENT_NAME));
        AddRecipient(dlg, L"A", L"123");
        // Duplicates are found regardless of letter case; after No the typed fields stay, so a
        // second Add asks again.
        AddRecipient(dlg, L"a", L"123");  // the same line but for case: No
        EXPECT_EQ(L"a", GetText(dlg, IDC_RECIPIENT_NAME));
        EXPECT_EQ(L"123", GetText(dlg, IDC_RECIPIENT_NUMBER));
        Click(dlg, IDC_RECIPIENT_ADD);  // Yes
        EXPECT_EQ((std::vector<std::wstring>{L"A <123>", L"a <123>"}), ListItems(dlg, IDC_RECIPIENT_LIST));
        Click(dlg, IDCANCEL);
    });
    job.RunRecipients();
    ASSERT_EQ(3u, d.boxes.size());
    EXPECT_EQ(L"請輸入一個傳真號碼。", d.boxes[0].text);
    EXPECT_EQ(kAddCaption, d.boxes[0].caption);
    EXPECT_EQ(UINT(MB_ICONWARNING), d.boxes[0].icon);
    // Both questions show the same text, naming the entry being added.
    for (int i : {1, 2}) {
        EXPECT_EQ(L"名稱：  a\n傳真號碼：123\n\n清單中已經存在此受信方。\n是否仍要新增？", d.boxes[i].text);
        EXPECT_EQ(kAddCaption, d.boxes[i].caption);
        EXPECT_EQ(UINT(MB_ICONQUESTION), d.boxes[i].icon);
    }
    EXPECT_EQ(2, job.ctx->recipientCount);
}

TEST(RecipientDialog, HoldsFiftyRecipientsAtMost) {
    TestJob job;
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        // 49 unnamed recipients, numbers 1000 to 1048, leave Add enabled.
        for (int i = 0; i < 49; ++i) AddRecipient(dlg, L"", std::to_wstring(1000 + i).c_str());
        EXPECT_TRUE(IsEnabled(dlg, IDC_RECIPIENT_ADD));
        AddRecipient(dlg, L"Last", L"9999");
        // The fiftieth recipient disables Add.
        EXPECT_FALSE(IsEnabled(dlg, IDC_RECIPIENT_ADD));
        // A request that still arrives is refused.
        TypeText(dlg, IDC_RECIPIENT_NUMBER, L"5555");
        // Sent directly, so the disabled button does not stop it; the dialog answers with the
        // limit message and adds nothing.
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_RECIPIENT_ADD, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_RECIPIENT_ADD)));
        EXPECT_EQ(50u, ListItems(dlg, IDC_RECIPIENT_LIST).size());
        // Deleting one makes room again.
        SelectListItems(dlg, IDC_RECIPIENT_LIST, {0});
        // Queued before the key press because the delete confirmation appears during it.
        d.AnswerNextMessageBox(IDYES);
        PressKey(GetDlgItem(dlg, IDC_RECIPIENT_LIST), VK_DELETE);
        EXPECT_TRUE(IsEnabled(dlg, IDC_RECIPIENT_ADD));
        Click(dlg, IDCANCEL);
    });
    job.RunRecipients();
    ASSERT_EQ(2u, d.boxes.size());
    EXPECT_EQ(L"清單中的受信方數量已經達到極限50個帳戶。\n無法新增帳戶。", d.boxes[0].text);
    EXPECT_EQ(kAddCaption, d.boxes[0].caption);
    EXPECT_EQ(UINT(MB_ICONWARNING), d.boxes[0].icon);
    // Deleting item 0 moves every later entry down one, so the fiftieth entry, "9999", is now at
    // index 48.
    EXPECT_EQ(49, job.ctx->recipientCount);
    EXPECT_EQ(Bytes("9999"), Bytes(job.ctx->recipients[48].faxNumber));
}

TEST(RecipientDialog, DeletesTheSelectedRecipientsWithTheirDetails) {
    struct Case {
        // byKey chooses the list's Delete key over the Delete button; answer goes to the
        // confirmation.
        bool byKey;
        int answer;
        std::vector<int> selected;
        std::vector<std::string> numbersLeft;
        std::vector<int> selectedAfter;
    } cases[] = {
        {false, IDYES, {1, 3}, {"100", "102", "104"}, {1}},
        {true, IDYES, {1, 3}, {"100", "102", "104"}, {1}},
        {true, IDYES, {3, 4}, {"100", "101", "102"}, {2}},
        {false, IDNO, {0}, {"100", "101", "102", "103", "104"}, {0}},
        {true, IDYES, {0, 1, 2, 3, 4}, {}, {}},
    };
    for (const Case& c : cases) {
        TestJob job;
        DialogDriver d;
        bool deleteEnabled = true, commEnabled = true;
        d.OnNextDialog([&](HWND dlg) {
            for (int i = 0; i < 5; ++i) {
                std::wstring n = std::to_wstring(100 + i);
                AddRecipient(dlg, (L"N" + n).c_str(), n.c_str());
            }
            SelectListItems(dlg, IDC_RECIPIENT_LIST, c.selected);
            d.AnswerNextMessageBox(c.answer);
            if (c.byKey) {
                PressKey(GetDlgItem(dlg, IDC_RECIPIENT_LIST), VK_DELETE);
            } else {
                Click(dlg, IDC_RECIPIENT_DELETE);
                // The button only posts a Delete key to the list, so the queue must be pumped
                // before the result can be checked.
                PumpDialog(dlg);  // the button posts the list's Delete key
            }
            EXPECT_EQ(c.selectedAfter, ListSelection(dlg, IDC_RECIPIENT_LIST));
            EXPECT_EQ(c.numbersLeft.size(), ListItems(dlg, IDC_RECIPIENT_LIST).size());
            deleteEnabled = IsEnabled(dlg, IDC_RECIPIENT_DELETE);
            commEnabled = IsEnabled(dlg, IDC_RECIPIENT_COMM);
            Click(dlg, IDCANCEL);
        });
        job.RunRecipients();
        ASSERT_EQ(1u, d.boxes.size());
        EXPECT_EQ(L"您是否要從清單中刪除選取的傳真受信方？", d.boxes[0].text);
        EXPECT_EQ(L"從清單中刪除受信方", d.boxes[0].caption);
        EXPECT_EQ(UINT(MB_ICONQUESTION), d.boxes[0].icon);
        ASSERT_EQ(int(c.numbersLeft.size()), job.ctx->recipientCount);
        for (size_t i = 0; i < c.numbersLeft.size(); ++i) {
            EXPECT_EQ(c.numbersLeft[i], Bytes(job.ctx->recipients[i].faxNumber));
            std::wstring n(c.numbersLeft[i].begin(), c.numbersLeft[i].end());
            // Each wide account moves with its entry, so name and number stay paired at every
            // index.
            EXPECT_EQ(L"N" + n, std::wstring(job.ctx->recipientAccounts[i].name));  // moved together
        }
        // Delete stays enabled while the list still holds recipients; the settings button needs
        // exactly one selected.
        EXPECT_EQ(!c.numbersLeft.empty(), deleteEnabled);
        EXPECT_EQ(c.selectedAfter.size() == 1, commEnabled);
    }
}

TEST(RecipientDialog, OtherKeysInTheListKeepTheirOwnAction) {
    TestJob job;
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        AddRecipient(dlg, L"A", L"1");
        AddRecipient(dlg, L"B", L"2");
        HWND list = GetDlgItem(dlg, IDC_RECIPIENT_LIST);
        SelectListItems(dlg, IDC_RECIPIENT_LIST, {1});
        // -1 from WM_VKEYTOITEM leaves the key to the list box's own handling; Home is not taken
        // over.
        EXPECT_EQ(-1, SendMessageW(dlg, WM_VKEYTOITEM, MAKEWPARAM(VK_HOME, 1), reinterpret_cast<LPARAM>(list)));
        SelectListItems(dlg, IDC_RECIPIENT_LIST, {});
        // With nothing selected, Delete is passed on as well and no question is raised.
        EXPECT_EQ(-1, SendMessageW(dlg, WM_VKEYTOITEM, MAKEWPARAM(VK_DELETE, 0), reinterpret_cast<LPARAM>(list)));
        Click(dlg, IDCANCEL);
    });
    job.RunRecipients();
    EXPECT_TRUE(d.boxes.empty());  // nothing selected: no question
    EXPECT_EQ(2, job.ctx->recipientCount);
}

TEST(RecipientDialog, TransmissionSettingsNeedOneSelectedRecipient) {
    TestJob job;
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        AddRecipient(dlg, L"A", L"1");
        AddRecipient(dlg, L"B", L"2");
        SelectListItems(dlg, IDC_RECIPIENT_LIST, {0, 1});
        // The button is disabled for a multiple selection; a click that
        // still arrives is answered with the message.
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_RECIPIENT_COMM, BN_CLICKED), 0);
        Click(dlg, IDCANCEL);
    });
    job.RunRecipients();
    ASSERT_EQ(1u, d.boxes.size());
    EXPECT_EQ(L"無法顯示通信設定對話方塊。\n若要顯示通信設定對話方塊，必須從清單選擇受信方。", d.boxes[0].text);
    EXPECT_EQ(L"通信設定", d.boxes[0].caption);
    EXPECT_EQ(UINT(MB_ICONERROR), d.boxes[0].icon);
}

TEST(RecipientDialog, CancelledTransmissionSettingsChangeNothing) {
    TestJob job;
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        AddRecipient(dlg, L"A", L"1");
        // The settings dialog, when it opens, is left with Cancel.
        d.OnNextDialog([](HWND settings) { EndDialog(settings, IDCANCEL); });
        // Set before the click: the click copies the selected entry over workingEntry, and Cancel
        // must copy nothing back, so recipients[0].commMode stays 0.
        job.ctx->workingEntry.commMode = 2;
        Click(dlg, IDC_RECIPIENT_COMM);
        Click(dlg, IDCANCEL);
    });
    job.RunRecipients();
    EXPECT_EQ(0, job.ctx->recipients[0].commMode);
    EXPECT_EQ(Bytes("1"), Bytes(job.ctx->workingEntry.faxNumber));  // the selected entry was copied in
}

// OK: an empty list is refused; several recipients with settings that the
// device drops for a multi-recipient job ask first.
TEST(RecipientDialog, OkWarnsWhenSeveralRecipientsCarrySingleRecipientSettings) {
    const std::wstring head = L"將設定下列的資訊為受信方資訊。\n";
    const std::wstring tail = L"\n\n若受信方清單中指定一個以上的受信方，將會關閉上述的設定。\n您是否要中斷上述的設定後再傳送？";
    struct Case {
        // The fields below go into the last recipient; kinds is the list of warning lines
        // expected.
        int recipients;
        char specialMode;
        const char* fCode;
        const char* fCodePassword;
        const wchar_t* kinds;  // null: no warning
    } cases[] = {
        {1, '4', "12", "34", nullptr},
        {2, '0', "", "", nullptr},
        {2, '1', "", "", nullptr},
        {2, '0', "", "1234", L"\n通信設定對話方塊：密碼"},
        {2, '4', "", "", L"\n通信設定對話方塊：機密送信"},
        {3, '4', "99", "1234", L"\n通信設定對話方塊：機密送信\n通信設定對話方塊：F代碼\n通信設定對話方塊：密碼"},
    };
    for (const Case& c : cases) {
        // Each case runs twice: Cancel on the warning keeps the dialog open and the result is 0;
        // OK ends it with 1.
        for (int answer : {IDCANCEL, IDOK}) {
            TestJob job;
            DialogDriver d;
            d.AnswerNextMessageBox(answer);
            d.OnNextDialog([&](HWND dlg) {
                for (int i = 0; i < c.recipients; ++i) AddRecipient(dlg, L"R", std::to_wstring(i + 1).c_str());
                // Settings are written into the context directly after the adds, since OK reads
                // the recipients from there.
                RecipientEntry& last = job.ctx->recipients[c.recipients - 1];
                last.specialMode = c.specialMode;
                strcpy(last.fCode, c.fCode);
                strcpy(last.fCodePassword, c.fCodePassword);
                Click(dlg, IDOK);
                // Only a dialog kept open by the warning needs its own Cancel.
                if (IsWindowVisible(dlg)) Click(dlg, IDCANCEL);  // the warning kept it open
            });
            INT_PTR rc = job.RunRecipients();
            if (!c.kinds) {
                EXPECT_TRUE(d.boxes.empty());
                EXPECT_EQ(1, rc);
                continue;
            }
            ASSERT_EQ(1u, d.boxes.size());
            EXPECT_EQ(head + c.kinds + tail, d.boxes[0].text);
            EXPECT_EQ(L"警告", d.boxes[0].caption);
            EXPECT_EQ(UINT(MB_ICONINFORMATION), d.boxes[0].icon);
            EXPECT_EQ(answer == IDOK ? 1 : 0, rc);
            // Answering the warning does not change the recipient's settings in the context.
            EXPECT_EQ(c.specialMode, job.ctx->recipients[c.recipients - 1].specialMode);  // unchanged
        }
    }
}

TEST(RecipientDialog, OkWithAnEmptyListStaysOpen) {
    TestJob job;
    DialogDriver d;
    bool open = false;
    d.OnNextDialog([&](HWND dlg) {
        // OK on an empty list shows an error and leaves the dialog open, so Cancel then ends it
        // with 0.
        Click(dlg, IDOK);
        open = IsWindowVisible(dlg) != 0;
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(0, job.RunRecipients());
    EXPECT_TRUE(open);
    ASSERT_EQ(1u, d.boxes.size());
    EXPECT_EQ(L"未輸入傳真號碼。\n無法傳送傳真工作。", d.boxes[0].text);
    EXPECT_EQ(L"傳真工作", d.boxes[0].caption);
    EXPECT_EQ(UINT(MB_ICONERROR), d.boxes[0].icon);
}

TEST(RecipientDialog, CoverSheetChoiceReachesTheContextAndTheCallersRecord) {
    struct Case {
        DWORD flags;
        bool withCover;
        bool choosePrint;
        // The value expected in ctx->printCoverSheet: 1 only when the user chooses to print a
        // cover sheet.
        uint32_t printCoverSheet;
    } cases[] = {
        {0, false, false, 0},
        {kFaxFlagOfferCover, false, false, 0},  // StartDocFax: no cover texts, nothing shown
        {kFaxFlagOfferCover, true, false, 0},
        {kFaxFlagOfferCover, true, true, 1},
    };
    for (const Case& c : cases) {
        TestJob job(c.flags, c.withCover);
        // A marker value: the caller's cover record receives the choice only when the job has one,
        // and otherwise still holds 7.
        job.cover.printCover = 7;
        DialogDriver d;
        d.OnNextDialog([&](HWND dlg) {
            AddRecipient(dlg, L"A", L"1");
            if (c.choosePrint) {
                Click(dlg, IDC_COVER_YES);
                // Choosing a cover sheet enables its settings button, and going back to none
                // disables it.
                EXPECT_TRUE(IsEnabled(dlg, IDC_COVER_SETTINGS));
                Click(dlg, IDC_COVER_NO);
                EXPECT_FALSE(IsEnabled(dlg, IDC_COVER_SETTINGS));
                Click(dlg, IDC_COVER_YES);
            }
            Click(dlg, IDOK);
        });
        // With one recipient and no warning, OK ends the dialog with 1.
        EXPECT_EQ(1, job.RunRecipients());
        EXPECT_EQ(c.printCoverSheet, job.ctx->printCoverSheet);
        EXPECT_EQ(c.withCover ? c.printCoverSheet : 7u, job.cover.printCover);
    }
}

}  // namespace
