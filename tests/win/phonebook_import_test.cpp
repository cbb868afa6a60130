// Dialog 106 taking the import program's result into the current
// phonebook: a stand-in for the program writes the exchange file and sends
// the completion command; the phonebook file is checked byte for byte.
#include <windows.h>

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "job/win/import_start.h"
#include "phonebook_fixture.h"
#include "phonebook_store/db_store.h"
#include "support/exchange_records.h"

namespace {

const wchar_t kCaption[] = L"匯入傳真受信方";

std::wstring Question(const std::wstring& name, const std::wstring& fax) {
    return L"名稱：  " + name + L"\n傳真號碼：" + fax + L"\n\n該受信方已經存在於現在的傳真電話簿中。\n您是否要取代？";
}

FaxContext* DialogContext(HWND dlg) { return reinterpret_cast<FaxContext*>(GetWindowLongPtrW(dlg, DWLP_USER)); }

// uiPhonebook on the folder; inside it the stand-in delivers bytes as the
// exchange file with the completion command, then act looks at the dialog.
void ImportInPhonebook(const PhonebookFolder& pb, DialogDriver& d, const std::string& bytes, int command,
                       std::function<void(HWND)> act) {
    std::wstring exchange = pb.File(L"DB101010.TMP");
    d.OnNextDialog([&](HWND dlg) {
        EXPECT_TRUE(IsEnabled(dlg, IDC_PHONEBOOK_IMPORT));
        wcscpy(reinterpret_cast<wchar_t*>(DialogContext(dlg)->importFilePath), exchange.c_str());
        PhonebookFolder::Write(exchange, bytes);
        SetImportRunning(true);
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(command, 0), 0x5678);  // from another process
        EXPECT_FALSE(ImportRunning());
        EXPECT_FALSE(PhonebookFolder::Exists(exchange));
        act(dlg);
        Click(dlg, IDCANCEL);
    });
    std::wstring buffer = L"\\" + pb.subkey + L"\\";
    uiPhonebook(nullptr, &buffer[0]);
}

// A duplicate in another letter case is asked about; each answer does its
// own: Yes replaces, No skips and goes on, Cancel ends the import.
TEST(PhonebookImport, StoresRecordsAndAsksBeforeReplacing) {
    const std::string before = kPhonebookHeader + Individual("Smith", "123") + Individual("Keep", "9");
    const std::string exchange = Count(4) + NameRecord("smith", "123") + NameRecord("New", "5") +
                                 NameRecord("KEEP", "9") + NameRecord("Last", "7");
    struct Case {
        const char* what;
        std::vector<int> answers;
        std::string after;
        std::vector<std::wstring> listed;
    } cases[] = {
        {"yes, then no", {IDYES, IDNO},
         kPhonebookHeader + Individual("Keep", "9") + Individual("smith", "123") + Individual("New", "5") +
             Individual("Last", "7"),
         {L"Keep <9>", L"Last <7>", L"New <5>", L"smith <123>"}},
        {"no, then yes", {IDNO, IDYES},
         kPhonebookHeader + Individual("Smith", "123") + Individual("New", "5") + Individual("KEEP", "9") +
             Individual("Last", "7"),
         {L"KEEP <9>", L"Last <7>", L"New <5>", L"Smith <123>"}},
        {"cancel at the first", {IDCANCEL}, before, {L"Keep <9>", L"Smith <123>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhonebookFolder pb;
        PhonebookFolder::Write(pb.DefaultBook(), before);
        pb.Remember(pb.DefaultBook());
        DialogDriver d;
        for (int answer : c.answers) d.AnswerNextMessageBox(answer);
        std::vector<std::wstring> listed;
        ImportInPhonebook(pb, d, exchange, IDC_PHONEBOOK_IMPORT_DONE,
                          [&](HWND dlg) { listed = ListItems(dlg, IDC_PHONEBOOK_ACCOUNTS); });
        EXPECT_EQ(c.after, PhonebookFolder::Read(pb.DefaultBook()));
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(c.listed, listed);
        ASSERT_EQ(c.answers.size(), d.boxes.size());
        EXPECT_EQ(Question(L"smith", L"123"), d.boxes[0].text);
        EXPECT_EQ(kCaption, d.boxes[0].caption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONQUESTION), d.boxes[0].icon);
        if (c.answers.size() > 1) {
            EXPECT_EQ(Question(L"KEEP", L"9"), d.boxes[1].text);
        }
    }
}

// A key is the same as the list's own search takes it: letter case beyond
// ASCII (full-width and Greek letters) is asked about, a full-width letter
// against its half-width one is a new account, and a record that an
// earlier record of the same file added is asked about too.
TEST(PhonebookImport, AsksAboutEveryKeyTheListAlreadyHolds) {
    const std::string before = kPhonebookHeader + Individual("\xA2\xCF" "bc", "1") +  // Ａbc
                               Individual("\xA3\x44" "x", "2");                      // Αx
    const std::string exchange = Count(5) + NameRecord("\xA2\xE9" "BC", "1") +  // ａBC
                                 NameRecord("\xA3\x5C" "X", "2") +              // αX
                                 NameRecord("Abc", "1") + NameRecord("Twice", "3") + NameRecord("TWICE", "3");
    PhonebookFolder pb;
    PhonebookFolder::Write(pb.DefaultBook(), before);
    pb.Remember(pb.DefaultBook());
    DialogDriver d;
    for (int i = 0; i < 3; ++i) d.AnswerNextMessageBox(IDNO);
    std::vector<std::wstring> listed;
    ImportInPhonebook(pb, d, exchange, IDC_PHONEBOOK_IMPORT_DONE,
                      [&](HWND dlg) { listed = ListItems(dlg, IDC_PHONEBOOK_ACCOUNTS); });
    EXPECT_EQ(before + Individual("Abc", "1") + Individual("Twice", "3"), PhonebookFolder::Read(pb.DefaultBook()));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ((std::vector<std::wstring>{L"Abc <1>", L"Twice <3>", L"Αx <2>", L"Ａbc <1>"}), listed);
    ASSERT_EQ(3u, d.boxes.size());
    EXPECT_EQ(Question(L"ａBC", L"1"), d.boxes[0].text);
    EXPECT_EQ(Question(L"αX", L"2"), d.boxes[1].text);
    EXPECT_EQ(Question(L"TWICE", L"3"), d.boxes[2].text);
}

// No records, a count that the file does not hold, a negative count (no
// records): only the whole records there are stored, nothing is asked,
// and the file is gone all the same.
TEST(PhonebookImport, TakesOnlyTheWholeRecordsOfTheFile) {
    const std::string book = kPhonebookHeader + Individual("Smith", "123");
    const std::pair<std::string, std::string> cases[] = {
        {Count(0), book},
        {Count(3) + "cut", book},
        {Count(5) + NameRecord("A", "1") + "cut", book + Individual("A", "1")},
        {Count(-1) + NameRecord("A", "1"), book},
    };
    for (const auto& c : cases) {
        PhonebookFolder pb;
        PhonebookFolder::Write(pb.DefaultBook(), book);
        pb.Remember(pb.DefaultBook());
        DialogDriver d;
        ImportInPhonebook(pb, d, c.first, IDC_PHONEBOOK_IMPORT_DONE, [](HWND) {});
        EXPECT_EQ(c.second, PhonebookFolder::Read(pb.DefaultBook()));
        EXPECT_TRUE(d.boxes.empty());
    }
}

// A full record brings its own settings into the phonebook.
TEST(PhonebookImport, FullRecordKeepsItsSettings) {
    PhonebookFolder pb;
    PhonebookFolder::Write(pb.DefaultBook(), kPhonebookHeader);
    pb.Remember(pb.DefaultBook());
    RecipientEntry full;
    memset(&full, 0, sizeof full);
    strcpy(full.name, "\xA4\xFD");  // 王
    strcpy(full.faxNumber, "123");
    full.specialMode = '0';
    full.commMode = 2;
    full.relayPrint = '0';
    DialogDriver d;
    std::vector<std::wstring> listed;
    ImportInPhonebook(pb, d, Count(1) + std::string(reinterpret_cast<const char*>(&full), sizeof full),
                      IDC_PHONEBOOK_IMPORT_DONE_FULL,
                      [&](HWND dlg) { listed = ListItems(dlg, IDC_PHONEBOOK_ACCOUNTS); });
    EXPECT_EQ(std::vector<std::wstring>{L"王 <123>"}, listed);
    FaxContext* ctx = static_cast<FaxContext*>(calloc(1, sizeof(FaxContext)));
    AccountDetails account;
    std::wstring key = L"王 <123>";
    ASSERT_EQ(0, ReadDBInfo(reinterpret_cast<const FaxWChar*>(pb.DefaultBook().c_str()),
                            reinterpret_cast<const FaxWChar*>(key.c_str()), &ctx->workingEntry, &account));
    EXPECT_EQ(2, ctx->workingEntry.commMode);
    free(ctx);
}

// While the program is open the button only shows the busy message and
// starts nothing.
TEST(PhonebookImport, SecondPressWhileRunningShowsTheBusyMessage) {
    PhonebookFolder pb;
    PhonebookFolder::Write(pb.DefaultBook(), kPhonebookHeader);
    pb.Remember(pb.DefaultBook());
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        SetImportRunning(true);
        Click(dlg, IDC_PHONEBOOK_IMPORT);
        EXPECT_EQ(0, DialogContext(dlg)->importFilePath[0]);  // nothing started
        EXPECT_TRUE(ImportRunning());
        Click(dlg, IDCANCEL);
    });
    std::wstring buffer = L"\\" + pb.subkey + L"\\";
    uiPhonebook(nullptr, &buffer[0]);
    SetImportRunning(false);
    ASSERT_EQ(1u, d.boxes.size());
    EXPECT_EQ(L"匯入模組正在使用中。\n請關閉匯入設定的對話方塊後再試一次。", d.boxes[0].text);
    EXPECT_EQ(kCaption, d.boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), d.boxes[0].icon);
}

}  // namespace
