// Dialog 106 (uiPhonebook) on real phonebook files: the current phonebook
// chosen and remembered, bad files, deleting accounts, the file commands
// with their file dialogs, and the keyboard.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "phonebook_fixture.h"

namespace {

// The caption shared by every bad-file box in this file.
const wchar_t kFileError[] = L"資料庫檔案錯誤";
// Files that begin with this header are offered for conversion as the oldest format.
const std::string kOldestMagic = "KESTRIVANE_OSKA_FAX_DATA_FILE_0000";

// Keeps only the low byte of each wide character; used just to print a title in a failure message.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Runs uiPhonebook on the folder; act works on dialog 106.
int RunPhonebook(const PhonebookFolder& pb, DialogDriver& d, std::function<void(HWND)> act) {
    // Registered before the call, so act handles dialog 106, the first dialog to open.
    d.OnNextDialog(std::move(act));
    // The key is wrapped in backslashes, and the buffer must be writable, because uiPhonebook can
    // change it (the module test shows a trailing backslash being removed).
    std::wstring buffer = L"\\" + pb.subkey + L"\\";
    return uiPhonebook(nullptr, &buffer[0]);
}

int IndexOf(HWND dlg, const wchar_t* text) {
    // Returns LB_ERR (-1) when the text is absent.
    return static_cast<int>(
        SendDlgItemMessageW(dlg, IDC_PHONEBOOK_ACCOUNTS, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(text)));
}

// Lets lists be compared without regard to order.
std::set<std::wstring> ItemSet(HWND dlg) {
    auto items = ListItems(dlg, IDC_PHONEBOOK_ACCOUNTS);
    return std::set<std::wstring>(items.begin(), items.end());
}

// The buttons that need a usable current phonebook.
const int kAccountButtons[] = {IDC_PHONEBOOK_NEW, IDC_PHONEBOOK_DELETE, IDC_PHONEBOOK_PROPERTIES,
                               IDC_PHONEBOOK_SAVE_AS};

struct ViewState {
    std::wstring title;
    std::vector<std::wstring> items;
    bool accountButtons = false;  // all of them enabled
    bool fileButtons = false;     // new and open enabled
};

// The title is read into a buffer of 600 characters, so a longer title would be cut.
ViewState ReadView(HWND dlg) {
    ViewState v;
    wchar_t title[600];
    GetWindowTextW(dlg, title, 600);
    v.title = title;
    v.items = ListItems(dlg, IDC_PHONEBOOK_ACCOUNTS);
    v.accountButtons = true;
    // The flag is ANDed over every entry, so it is true only if all four buttons are enabled.
    for (int id : kAccountButtons) v.accountButtons = v.accountButtons && IsEnabled(dlg, id);
    v.fileButtons = IsEnabled(dlg, IDC_PHONEBOOK_NEW_FILE) && IsEnabled(dlg, IDC_PHONEBOOK_OPEN_FILE);
    return v;
}

// The folder is removed first, so the first run must create both the folder and the default book,
// holding only the header, and remember its path.
TEST(Phonebook, FirstRunCreatesTheDefaultPhonebookAndRemembersIt) {
    PhonebookFolder pb;
    RemoveDirectoryW(pb.folder.c_str());  // the folder too is made
    DialogDriver d;
    ViewState view;
    int focus = 0;
    EXPECT_EQ(1, RunPhonebook(pb, d, [&](HWND dlg) {
                  view = ReadView(dlg);
                  focus = FocusedId(dlg);
                  EXPECT_TRUE(IsEnabled(dlg, IDC_PHONEBOOK_IMPORT));
                  PostKey(dlg, VK_ESCAPE);  // the standalone form closes with 1 all the same
              }));
    EXPECT_EQ(kPhonebookHeader, PhonebookFolder::Read(pb.DefaultBook()));
    EXPECT_EQ(pb.DefaultBook(), pb.Remembered());
    EXPECT_EQ(PhonebookTitle(pb.DefaultBook()), view.title);
    EXPECT_TRUE(view.items.empty());
    EXPECT_TRUE(view.accountButtons);
    EXPECT_TRUE(view.fileButtons);
    // Focus starts in the accounts list.
    EXPECT_EQ(IDC_PHONEBOOK_ACCOUNTS, focus);
    EXPECT_TRUE(d.boxes.empty());
    EXPECT_EQ(0, d.timeouts);
}

// Each case plants a remembered path and, if needed, a default book, then checks which file
// becomes current and what is remembered afterwards.
TEST(Phonebook, TheRememberedPhonebookOrElseTheDefaultOne) {
    const std::string other = kPhonebookHeader + Individual("Other", "9");
    const std::string oldest = kOldestMagic + "\n{Team}\n1\nA|1|||||\n";
    struct Case {
        const char* what;
        // "*" alone names the folder itself, and "*" followed by a name names a file in it; other
        // values are used as they are.
        std::wstring remembered;    // "*" + name: a file of the folder
        std::string rememberedBytes;  // written when not empty
        std::string defaultBytes;     // "" : no default phonebook yet
        std::vector<int> answers;
        std::wstring convertTo;       // the name given to the file dialog
        std::wstring current;         // "" : no phonebook; "*" + name as above
        std::vector<std::wstring> items;
        int boxes;
    } cases[] = {
        {"remembered file", L"*OTHER.OFD", other, "", {}, L"", L"*OTHER.OFD", {L"Other <9>"}, 0},
        {"remembered file deleted", L"*GONE.OFD", "", "", {}, L"", L"*DEFAULT.OFD", {}, 0},
        {"remembered folder", L"*", "", "", {}, L"", L"*DEFAULT.OFD", {}, 0},
        {"missing drive", L"Q:\\nowhere\\X.OFD", "", "", {}, L"", L"*DEFAULT.OFD", {}, 0},
        {"400 characters", L"C:\\" + std::wstring(393, L'a') + L".OFD", "", "", {}, L"", L"*DEFAULT.OFD", {}, 0},
        {"older format declined", L"*OLD.OFD", oldest, kPhonebookHeader + Individual("D", "4"), {IDNO}, L"",
         L"*DEFAULT.OFD", {L"D <4>"}, 1},
        {"older default declined", L"*DEFAULT.OFD", "", oldest, {IDNO}, L"", L"", {}, 1},
        {"older format converted", L"*OLD.OFD", oldest, "", {IDYES}, L"NEW.OFD", L"*NEW.OFD", {L"A <1>", L"[Team]"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhonebookFolder pb;
        // Turns the "*" forms into real paths and leaves the other values unchanged.
        auto resolve = [&](const std::wstring& name) {
            if (name.empty() || name[0] != L'*') return name;
            return name.size() == 1 ? pb.folder : pb.File(name.substr(1));
        };
        std::wstring remembered = resolve(c.remembered);
        if (!c.rememberedBytes.empty()) PhonebookFolder::Write(remembered, c.rememberedBytes);
        if (!c.defaultBytes.empty()) PhonebookFolder::Write(pb.DefaultBook(), c.defaultBytes);
        pb.Remember(remembered);
        DialogDriver d;
        // The queued answers go to the conversion prompts, which appear only in the older-format
        // cases.
        for (int a : c.answers) d.AnswerNextMessageBox(a);
        // The file dialog of the conversion opens while the dialog starts.
        ViewState view;
        // The conversion's file dialog opens before dialog 106, so its handler must be queued
        // first.
        if (!c.convertTo.empty()) d.OnNextDialog([&](HWND fd) { AnswerFileDialog(fd, pb.File(c.convertTo)); });
        d.OnNextDialog([&](HWND dlg) {
            view = ReadView(dlg);
            Click(dlg, IDOK);
        });
        // Unlike RunPhonebook, the bare subkey is passed here, without backslashes.
        std::wstring buffer = pb.subkey;
        EXPECT_EQ(1, uiPhonebook(nullptr, &buffer[0]));
        EXPECT_EQ(0, d.timeouts);
        ASSERT_EQ(size_t(c.boxes), d.boxes.size());
        if (c.boxes) {
            EXPECT_EQ(L"檔案轉換", d.boxes[0].caption);
            EXPECT_EQ(remembered +
                          L"\n檔案格式為舊版驅動程式所建立。\n您是否要轉換？\n\n備註：\n"
                          L"享有相同名稱和傳真號碼的帳戶將被視為複本。只會轉換第一個複本。",
                      d.boxes[0].text);
            EXPECT_EQ(UINT(MB_ICONQUESTION), d.boxes[0].icon);
        }
        std::wstring current = resolve(c.current);
        // Sorted because the order of items in the list is not part of the test.
        std::sort(view.items.begin(), view.items.end());
        EXPECT_EQ(c.items, view.items);
        // No current book: generic title, account buttons disabled, remembered path unchanged, and
        // the declined older default left as it was.
        if (current.empty()) {
            EXPECT_EQ(L"傳真電話簿", view.title);
            EXPECT_FALSE(view.accountButtons);
            EXPECT_TRUE(view.fileButtons);
            EXPECT_EQ(remembered, pb.Remembered());
            EXPECT_EQ(oldest, PhonebookFolder::Read(pb.DefaultBook()));  // not touched
        } else {
            EXPECT_EQ(PhonebookTitle(current), view.title);
            EXPECT_TRUE(view.accountButtons);
            EXPECT_EQ(current, pb.Remembered());
        }
        // The remembered file keeps its bytes in every case, including the one that was converted.
        if (!c.rememberedBytes.empty()) {
            EXPECT_EQ(c.rememberedBytes, PhonebookFolder::Read(remembered));
        }
        if (!c.convertTo.empty()) {
            // Two dialogs: the save-as file dialog of the conversion first, then 106.
            ASSERT_EQ(2u, d.dialogs.size());
            EXPECT_EQ(L"轉換存為", d.dialogs[0].caption);
            // The converted file starts with the current header (its first 35 characters are
            // compared).
            EXPECT_EQ(0, PhonebookFolder::Read(current).compare(0, 35, kPhonebookHeader));
        }
    }
}

TEST(Phonebook, BadPhonebookFilesAreReportedAndNothingIsLost) {
    // A record of 17000 characters or more; damaged cuts B's record after its first 9 characters.
    const std::string longRecord = "\x01" + std::string(17000, 'x') + "\x03\x04";
    const std::string damaged = kPhonebookHeader + Individual("A", "1") + Individual("B", "2").substr(0, 9);
    struct Case {
        const char* what;
        std::string bytes;
        bool holdOpen, readOnly;
        // A message that ends in a space is followed by the file's path.
        std::wstring message;  // "" none; the path follows a prefix
        bool usable;
        std::vector<std::wstring> items;
        std::string after;  // the file afterwards
    } cases[] = {
        {"held open by another program", kPhonebookHeader + Individual("A", "1"), true, false,
         L"找不到傳真電話簿資料檔案 - ", false, {}, kPhonebookHeader + Individual("A", "1")},
        {"record longer than the buffer", kPhonebookHeader + Individual("A", "1") + longRecord, false, false,
         L"記憶體不足，無法存取傳真電話簿資料檔案。", false, {L"A <1>"},
         kPhonebookHeader + Individual("A", "1") + longRecord},
        {"cut inside a record", damaged, false, false, L"", true, {L"A <1>"}, damaged},
        {"read-only", kPhonebookHeader + Individual("A", "1"), false, true, L"", true, {L"A <1>"},
         kPhonebookHeader + Individual("A", "1")},
        {"empty file", "", false, false, L"", true, {}, kPhonebookHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhonebookFolder pb;
        std::wstring path = pb.DefaultBook();
        PhonebookFolder::Write(path, c.bytes);
        if (c.readOnly) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
        // INVALID_HANDLE_VALUE marks "not held", so only a real handle is closed.
        HANDLE held = c.holdOpen ? CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                                 : INVALID_HANDLE_VALUE;
        DialogDriver d;
        ViewState view;
        RunPhonebook(pb, d, [&](HWND dlg) {
            view = ReadView(dlg);
            Click(dlg, IDOK);
        });
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        if (c.message.empty()) {
            EXPECT_TRUE(d.boxes.empty());
        } else {
            ASSERT_EQ(1u, d.boxes.size());
            std::wstring expected = c.message;
            // Only prefixes ending in a space are completed with the path, as the case table
            // notes.
            if (expected.back() == L' ') expected += path;
            EXPECT_EQ(expected, d.boxes[0].text);
            EXPECT_EQ(kFileError, d.boxes[0].caption);
            EXPECT_EQ(UINT(MB_ICONERROR), d.boxes[0].icon);
        }
        EXPECT_EQ(c.usable, view.accountButtons);
        EXPECT_TRUE(view.fileButtons);
        EXPECT_EQ(c.usable ? PhonebookTitle(path) : L"傳真電話簿", view.title);
        // A long record still lists A, the record read before it, even though the book is not
        // usable.
        EXPECT_EQ(c.items, view.items);
        // Every case leaves the file as it was, except the empty file, which is rewritten as a
        // bare header.
        EXPECT_EQ(c.after, PhonebookFolder::Read(path));

        // With the lock gone, the same book opens without a box and lists A.
        if (c.holdOpen) {  // released: it works again
            DialogDriver again;
            RunPhonebook(pb, again, [&](HWND dlg) {
                view = ReadView(dlg);
                Click(dlg, IDOK);
            });
            EXPECT_TRUE(again.boxes.empty());
            EXPECT_EQ(std::vector<std::wstring>{L"A <1>"}, view.items);
        }
    }
}

// Deleting removes the selected accounts and their entries in groups; a decline, a confirmed
// delete and a failed one are all checked.
TEST(Phonebook, DeleteRemovesAccountsAndTheirPlaceInGroups) {
    PhonebookFolder pb;
    const std::string team = Group("Team", {{"A", "1"}, {"B", "2"}});
    PhonebookFolder::Write(pb.DefaultBook(),
                           kPhonebookHeader + Individual("A", "1") + Individual("B", "2") + Individual("C", "3") + team);
    DialogDriver d;
    RunPhonebook(pb, d, [&](HWND dlg) {
        HWND list = GetDlgItem(dlg, IDC_PHONEBOOK_ACCOUNTS);
        // Declined: nothing happens.
        SelectListItems(dlg, IDC_PHONEBOOK_ACCOUNTS, {IndexOf(dlg, L"A <1>"), IndexOf(dlg, L"C <3>")});
        d.AnswerNextMessageBox(IDNO);
        // The key is sent to the list window itself, and No is queued just before it, so the four
        // items stay.
        PressKey(list, VK_DELETE);
        EXPECT_EQ(4u, ListItems(dlg, IDC_PHONEBOOK_ACCOUNTS).size());
        // The button takes the same way as the Delete key.
        d.AnswerNextMessageBox(IDYES);
        Click(dlg, IDC_PHONEBOOK_DELETE);
        // Let the deletion finish; A and C are gone and [Team] stays, now holding only B.
        PumpDialog(dlg);
        EXPECT_EQ((std::set<std::wstring>{L"B <2>", L"[Team]"}), ItemSet(dlg));
        // Held open elsewhere: the store's message, the list unchanged.
        HANDLE held = CreateFileW(pb.DefaultBook().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // While the book is held open elsewhere, the delete is confirmed but cannot be written.
        SelectListItems(dlg, IDC_PHONEBOOK_ACCOUNTS, {IndexOf(dlg, L"[Team]")});
        d.AnswerNextMessageBox(IDYES);
        PressKey(list, VK_DELETE);
        CloseHandle(held);
        EXPECT_EQ(2u, ListItems(dlg, IDC_PHONEBOOK_ACCOUNTS).size());
        Click(dlg, IDOK);
    });
    // The caption is the same for all four boxes; only the decline and the failure have their text
    // checked.
    ASSERT_EQ(4u, d.boxes.size());  // declined, confirmed twice, the failure
    for (const SeenMessageBox& box : d.boxes) EXPECT_EQ(L"從電話簿刪除帳戶", box.caption);
    EXPECT_EQ(L"您是否要從現在的傳真電話簿刪除選取的帳戶？", d.boxes[0].text);
    EXPECT_EQ(UINT(MB_ICONQUESTION), d.boxes[0].icon);
    EXPECT_EQ(L"存取傳真電話簿失敗 - " + pb.DefaultBook(), d.boxes[3].text);
    EXPECT_EQ(UINT(MB_ICONERROR), d.boxes[3].icon);
    // The file ends with B and a Team that lists only B.
    EXPECT_EQ(kPhonebookHeader + Individual("B", "2") + Group("Team", {{"B", "2"}}),
              PhonebookFolder::Read(pb.DefaultBook()));
}

TEST(Phonebook, NewOpenAndSaveAsThroughTheFileDialogs) {
    PhonebookFolder pb;
    const std::string book = kPhonebookHeader + Individual("A", "1");
    PhonebookFolder::Write(pb.DefaultBook(), book);
    PhonebookFolder::Write(pb.File(L"TAKEN.OFD"), "keep");
    PhonebookFolder::Write(pb.File(L"JUNK.OFD"), "no phonebook");
    DialogDriver d;
    std::vector<ViewState> views;
    RunPhonebook(pb, d, [&](HWND dlg) {
        // New: TAKEN.OFD exists; No shows the file dialog again, where the
        // user takes a fresh name without its extension.
        d.OnNextDialog([&](HWND fd) { AnswerFileDialog(fd, pb.File(L"TAKEN.OFD")); });
        // The handlers are queued in the order they appear: the file dialog for TAKEN, No to the
        // replace prompt, then the file dialog again.
        d.AnswerNextMessageBox(IDNO);
        // FRESH has no extension; the new file is FRESH.OFD.
        d.OnNextDialog([&](HWND fd) { AnswerFileDialog(fd, pb.File(L"FRESH")); });
        Click(dlg, IDC_PHONEBOOK_NEW_FILE);
        views.push_back(ReadView(dlg));
        // Open a file that is no phonebook: the message, nothing changes.
        d.OnNextDialog([&](HWND fd) { AnswerFileDialog(fd, pb.File(L"JUNK.OFD")); });
        // JUNK is rejected with the invalid-format box, and no view is read since nothing changes.
        Click(dlg, IDC_PHONEBOOK_OPEN_FILE);
        // Open the default phonebook again.
        d.OnNextDialog([&](HWND fd) { AnswerFileDialog(fd, pb.DefaultBook()); });
        Click(dlg, IDC_PHONEBOOK_OPEN_FILE);
        views.push_back(ReadView(dlg));
        // Save as the existing TAKEN.OFD: replaced after Yes.
        d.OnNextDialog([&](HWND fd) { AnswerFileDialog(fd, pb.File(L"TAKEN.OFD")); });
        // Yes replaces TAKEN with a copy of the current book, and TAKEN becomes the current book.
        d.AnswerNextMessageBox(IDYES);
        Click(dlg, IDC_PHONEBOOK_SAVE_AS);
        views.push_back(ReadView(dlg));
        // Save as the current file: nothing happens.
        d.OnNextDialog([&](HWND fd) { AnswerFileDialog(fd, pb.File(L"taken.ofd")); });
        // The lowercase name matches the current file, so no box appears and nothing is copied;
        // the boxes stay at three.
        Click(dlg, IDC_PHONEBOOK_SAVE_AS);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(0, d.timeouts);
    std::vector<std::wstring> captions;
    for (const SeenDialog& s : d.dialogs) captions.push_back(s.caption);
    // dialogs[0] is 106 itself; each later pair is one command: New twice, Open twice, Save As
    // twice.
    EXPECT_EQ((std::vector<std::wstring>{L"傳真電話簿 - " + pb.DefaultBook(), L"新增", L"新增", L"開啟舊檔", L"開啟舊檔",
                                         L"另存新檔", L"另存新檔"}),
              captions);

    ASSERT_EQ(3u, d.boxes.size());
    EXPECT_EQ(pb.File(L"TAKEN.OFD") + L"\n檔案已經存在。您是否要取代？", d.boxes[0].text);
    EXPECT_EQ(L"新增", d.boxes[0].caption);
    EXPECT_EQ(L"傳真電話簿資料檔案(.OFD)格式無效 - " + pb.File(L"JUNK.OFD"), d.boxes[1].text);
    EXPECT_EQ(L"開啟舊檔", d.boxes[1].caption);
    EXPECT_EQ(L"另存新檔", d.boxes[2].caption);

    ASSERT_EQ(3u, views.size());
    // Compared without regard to case, since the case of the added extension is not fixed; Narrow
    // prints the title on failure.
    EXPECT_EQ(0, _wcsicmp(PhonebookTitle(pb.File(L"FRESH.OFD")).c_str(), views[0].title.c_str())) << Narrow(views[0].title);
    EXPECT_TRUE(views[0].items.empty());
    EXPECT_EQ(PhonebookTitle(pb.DefaultBook()), views[1].title);
    EXPECT_EQ(std::vector<std::wstring>{L"A <1>"}, views[1].items);
    EXPECT_EQ(PhonebookTitle(pb.File(L"TAKEN.OFD")), views[2].title);
    EXPECT_EQ(std::vector<std::wstring>{L"A <1>"}, views[2].items);

    EXPECT_EQ(kPhonebookHeader, PhonebookFolder::Read(pb.File(L"FRESH.OFD")));
    // TAKEN now holds the copied book, JUNK is untouched, and TAKEN is the remembered book.
    EXPECT_EQ(book, PhonebookFolder::Read(pb.File(L"TAKEN.OFD")));
    EXPECT_EQ("no phonebook", PhonebookFolder::Read(pb.File(L"JUNK.OFD")));
    EXPECT_EQ(pb.File(L"TAKEN.OFD"), pb.Remembered());
}

TEST(Phonebook, NewAccountAndPropertiesFromTheList) {
    PhonebookFolder pb;
    PhonebookFolder::Write(pb.DefaultBook(), kPhonebookHeader + Individual("A", "1") + Individual("B", "2"));
    DialogDriver d;
    std::vector<int> selection;
    std::set<std::wstring> items;
    RunPhonebook(pb, d, [&](HWND dlg) {
        // Properties need exactly one account.
        SelectListItems(dlg, IDC_PHONEBOOK_ACCOUNTS, {});
        Click(dlg, IDC_PHONEBOOK_PROPERTIES);
        SelectListItems(dlg, IDC_PHONEBOOK_ACCOUNTS, {0, 1});
        Click(dlg, IDC_PHONEBOOK_PROPERTIES);
        // A new individual account: 105 chooses, 103 takes it.
        d.OnNextDialog([](HWND kind) { Click(kind, IDOK); });
        d.OnNextDialog([](HWND account) {
            TypeText(account, IDC_ACCOUNT_NAME, L"王小明");
            TypeText(account, IDC_ACCOUNT_FAX, L"02-5");
            Click(account, IDOK);
        });
        Click(dlg, IDC_PHONEBOOK_NEW);
        items = ItemSet(dlg);
        // Exactly one account is selected after the new one is added.
        selection = ListSelection(dlg, IDC_PHONEBOOK_ACCOUNTS);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(0, d.timeouts);
    ASSERT_EQ(2u, d.boxes.size());
    for (const SeenMessageBox& b : d.boxes) {
        EXPECT_EQ(L"無法顯示個別內容對話方塊。\n若要顯示此方塊，您必須從清單選擇一個別帳戶。", b.text);
        EXPECT_EQ(L"編輯個別內容", b.caption);
        EXPECT_EQ(UINT(MB_ICONERROR), b.icon);
    }
    EXPECT_EQ((std::set<std::wstring>{L"A <1>", L"B <2>", L"王小明 <02-5>"}), items);
    ASSERT_EQ(1u, selection.size());
    // The new account is appended to the file after A and B.
    EXPECT_EQ(kPhonebookHeader + Individual("A", "1") + Individual("B", "2") + Individual("\xA4\xFD\xA4\x70\xA9\xFA", "02-5"),
              PhonebookFolder::Read(pb.DefaultBook()));
}

TEST(Phonebook, OpenOffersToConvertAnOlderPhonebook) {
    PhonebookFolder pb;
    const std::string oldest = kOldestMagic + "\n{Team}\n2\nA|1|||||\nB|2|||||\n";
    PhonebookFolder::Write(pb.File(L"OLD.OFD"), oldest);
    DialogDriver d;
    std::vector<ViewState> views;
    RunPhonebook(pb, d, [&](HWND dlg) {
        // Declined: nothing changes.
        d.OnNextDialog([&](HWND fd) { AnswerFileDialog(fd, pb.File(L"OLD.OFD")); });
        // The old file is declined first: the book stays the default one.
        d.AnswerNextMessageBox(IDNO);
        Click(dlg, IDC_PHONEBOOK_OPEN_FILE);
        views.push_back(ReadView(dlg));
        // Converted: the new file is the current phonebook.
        d.OnNextDialog([&](HWND fd) { AnswerFileDialog(fd, pb.File(L"OLD.OFD")); });
        // Yes is answered to the second conversion prompt, and the file dialog that follows names
        // CONVERTED.OFD.
        d.AnswerNextMessageBox(IDYES);
        d.OnNextDialog([&](HWND fd) { AnswerFileDialog(fd, pb.File(L"CONVERTED.OFD")); });
        Click(dlg, IDC_PHONEBOOK_OPEN_FILE);
        views.push_back(ReadView(dlg));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(0, d.timeouts);
    // The two boxes are the two conversion prompts; only the caption of the second is checked.
    ASSERT_EQ(2u, d.boxes.size());
    EXPECT_EQ(L"檔案轉換", d.boxes[1].caption);
    ASSERT_EQ(2u, views.size());
    EXPECT_EQ(PhonebookTitle(pb.DefaultBook()), views[0].title);
    EXPECT_EQ(PhonebookTitle(pb.File(L"CONVERTED.OFD")), views[1].title);
    std::sort(views[1].items.begin(), views[1].items.end());
    EXPECT_EQ((std::vector<std::wstring>{L"A <1>", L"B <2>", L"[Team]"}), views[1].items);
    EXPECT_EQ(pb.File(L"CONVERTED.OFD"), pb.Remembered());
    // The converted book becomes current and remembered, while the old file keeps its bytes.
    EXPECT_EQ(oldest, PhonebookFolder::Read(pb.File(L"OLD.OFD")));
}

TEST(Phonebook, SaveAsOntoAFileThatCannotBeReplaced) {
    PhonebookFolder pb;
    PhonebookFolder::Write(pb.DefaultBook(), kPhonebookHeader + Individual("A", "1"));
    PhonebookFolder::Write(pb.File(L"LOCKED.OFD"), "locked");
    // The target is held exclusively, so copying onto it must fail.
    HANDLE held = CreateFileW(pb.File(L"LOCKED.OFD").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    DialogDriver d;
    ViewState view;
    RunPhonebook(pb, d, [&](HWND dlg) {
        d.OnNextDialog([&](HWND fd) { AnswerFileDialog(fd, pb.File(L"LOCKED.OFD")); });
        // Yes to the replace prompt, boxes[0]; the failed copy then gives boxes[1].
        d.AnswerNextMessageBox(IDYES);
        Click(dlg, IDC_PHONEBOOK_SAVE_AS);
        view = ReadView(dlg);
        Click(dlg, IDOK);
    });
    CloseHandle(held);
    ASSERT_EQ(2u, d.boxes.size());
    EXPECT_EQ(L"檔案複製錯誤！\n無法執行另存新檔作業。", d.boxes[1].text);
    EXPECT_EQ(L"另存新檔", d.boxes[1].caption);
    EXPECT_EQ(UINT(MB_ICONERROR), d.boxes[1].icon);
    EXPECT_EQ(PhonebookTitle(pb.DefaultBook()), view.title);
    // After the failure the default book stays current and remembered, and the locked file keeps
    // its content.
    EXPECT_EQ(pb.DefaultBook(), pb.Remembered());
    EXPECT_EQ("locked", PhonebookFolder::Read(pb.File(L"LOCKED.OFD")));
}

}  // namespace
