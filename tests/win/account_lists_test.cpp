// The account list helpers on real list boxes and phonebook files:
// type-ahead, a group's members (plain and chosen-recipient modes), and
// the phonebook file messages.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "phonebook_ui/win/account_lists.h"
#include "support/win/dialog_driver.h"
#include "support/win/phonebook_files.h"

namespace {

// The tests compare whole texts and captions, so these must match the helpers' strings exactly.
const wchar_t kFileErrorCaption[] = L"資料庫檔案錯誤";
const wchar_t kPickCaption[] = L"新增受信方至清單";
// The picked-mode test expects this text when a group's members do not all fit under the limit of
// 50.
const wchar_t kPickLimit[] = L"清單中的受信方數量已經達到極限50個帳戶。\n某些帳戶無法新增。";

// A window holding the type-ahead edit 606 and a list box.
struct ListWindow {
    // The edit and list carry ids 606 and 601, and the helpers are handed the parent window with
    // the id 601. Destroying the parent destroys both children with it.
    HWND window, edit, list;
    ListWindow(const std::vector<std::wstring>& items, DWORD style) {
        window = CreateWindowW(L"STATIC", L"", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        edit = CreateWindowW(L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, window, reinterpret_cast<HMENU>(606),
                             GetModuleHandleW(nullptr), nullptr);
        list = CreateWindowW(L"LISTBOX", L"", WS_CHILD | style, 0, 20, 200, 20, window,
                             reinterpret_cast<HMENU>(601), GetModuleHandleW(nullptr), nullptr);
        // With LBS_SORT, LB_ADDSTRING puts each item in its sorted place; without it, each item is
        // appended, which keeps insertion order.
        for (const auto& item : items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    ~ListWindow() { DestroyWindow(window); }
};

// The indices below refer to the sorted order: 0 [Sales], 1 [Team], 2 Anna, 3 annex, 4 Bob, 5
// Carl.
TEST(AccountLists, TypeAheadStartsAtTheCurrentItemWrapsAndSelectsOneItem) {
    // Sorted: "[Sales]", "[Team]", "Anna <1>", "annex <2>", "Bob <3>", "Carl <4>"
    const std::vector<std::wstring> items = {L"Anna <1>", L"annex <2>", L"Bob <3>", L"Carl <4>", L"[Team]",
                                             L"[Sales]"};
    struct Case {
        const char* what;
        std::vector<int> selectedBefore;
        const wchar_t* typed;
        std::vector<int> selectedAfter;
    } cases[] = {
        {"from the top, any case", {}, L"AN", {2}},
        {"the current item still matches: kept", {3}, L"an", {3}},
        {"typing on from the current item", {2}, L"ANNE", {3}},
        {"no match: unchanged", {4, 5}, L"zz", {4, 5}},
        {"several selected: from the first, one left", {3, 5}, L"c", {5}},
        {"a group after the current item wraps around", {4}, L"[", {0}},
        {"a group at the current item", {1}, L"[", {1}},
        {"an empty text matches the item tried first", {4}, L"", {4}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh list, so no selection carries over. LBS_EXTENDEDSEL lets the
        // cases start with several items selected.
        ListWindow w(items, LBS_SORT | LBS_EXTENDEDSEL);
        for (int i : c.selectedBefore) SendMessageW(w.list, LB_SETSEL, TRUE, i);
        SetWindowTextW(w.edit, c.typed);
        TypeAheadSelect(w.window, 601);
        EXPECT_EQ(c.selectedAfter, ListSelection(w.window, 601)) << c.what;
        // When the search moved the selection to one item, that item is also scrolled to the top
        // of the list.
        if (c.selectedAfter.size() == 1 && c.selectedAfter != c.selectedBefore)
            EXPECT_EQ(c.selectedAfter[0], SendMessageW(w.list, LB_GETTOPINDEX, 0, 0)) << c.what;
    }
}

// Codes 1, 4 and 5 each put their own prefix before the path. Codes 2 and 3 show the bare path.
// The caption is passed through and the icon is always the error icon.
TEST(AccountLists, ShowDBFileErrorPrefixesByCode) {
    struct Case {
        int code;
        const wchar_t* prefix;
    } cases[] = {
        {1, L"存取傳真電話簿失敗 - "},
        {4, L"找不到傳真電話簿資料檔案 - "},
        {5, L"傳真電話簿資料檔案(.OFD)格式無效 - "},
        {2, L""},
        {3, L""},
    };
    for (const Case& c : cases) {
        // A new driver per case makes the recorded box count start at zero.
        DialogDriver d;
        ShowDBFileError(nullptr, L"C:\\電話簿\\A.OFD", L"標題", c.code);
        ASSERT_EQ(1u, d.boxes.size());
        EXPECT_EQ(std::wstring(c.prefix) + L"C:\\電話簿\\A.OFD", d.boxes[0].text) << c.code;
        EXPECT_EQ(L"標題", d.boxes[0].caption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), d.boxes[0].icon);
    }
}

// A phonebook with a group of five and a group that lists a member twice
// over (once in another letter case).
class GroupMembers : public testing::Test {
protected:
    void SetUp() override {
        // The five-member group is stored with non-ASCII names, converted through Ansi, as the
        // phonebook file holds them.
        std::string five = GroupBytes(Ansi(L"五人"), {{Ansi(L"王一"), "1"}, {Ansi(L"王二"), "2"}, {Ansi(L"王三"), "3"},
                                                       {Ansi(L"王四"), "4"}, {Ansi(L"王五"), "5"}});
        book.Write(kPhonebookHeader + IndividualBytes(Ansi(L"王一"), "1") + five +
                   GroupBytes("Pair", {{"ann", "9"}, {"Ann", "9"}, {"Bob", "8"}}));
        ctx = book.NewContext();
        // The picked accounts point at the fixture's own array, so the picked-mode tests can read
        // what the call wrote there.
        ctx->pickedAccounts = accounts;
        // The default transmission mode 2 is what the picked-mode test later expects each added
        // recipient to carry.
        ctx->defaultEntry.commMode = 2;
    }
    void TearDown() override { free(ctx); }

    TestPhonebook book;
    FaxContext* ctx = nullptr;
    AccountDetails accounts[kMaxRecipients];
};

TEST_F(GroupMembers, PlainModeAddsTheMembersNotYetListedInStoredOrder) {
    // Style 0 leaves the list unsorted, so new members show up at the end in the order they were
    // added.
    ListWindow w({L"王三 <3>"}, 0);  // not sorted, as a member list
    DialogDriver d;
    // The member already listed is skipped. The other four follow in the group's stored order, and
    // the call returns 1.
    EXPECT_EQ(1, ListDBGroupMembers(w.window, 601, L"五人", kGroupListPlain, ctx));
    EXPECT_EQ((std::vector<std::wstring>{L"王三 <3>", L"王一 <1>", L"王二 <2>", L"王四 <4>", L"王五 <5>"}),
              ListItems(w.window, 601));
    // Names match in any letter case; a key listed twice in the group is added once.
    EXPECT_EQ(1, ListDBGroupMembers(w.window, 601, L"PAIR", kGroupListPlain, ctx));
    EXPECT_EQ(L"ann <9>", ListItems(w.window, 601)[5]);
    EXPECT_EQ(L"Bob <8>", ListItems(w.window, 601)[6]);
    EXPECT_EQ(7u, ListItems(w.window, 601).size());
    // A group that is not in the file adds nothing, silently.
    EXPECT_EQ(1, ListDBGroupMembers(w.window, 601, L"沒有", kGroupListPlain, ctx));
    EXPECT_EQ(7u, ListItems(w.window, 601).size());
    EXPECT_TRUE(d.boxes.empty());
    // Plain mode fills only the list and leaves the picked count at 0.
    EXPECT_EQ(0, ctx->pickedCount);
}

TEST_F(GroupMembers, PickedModeFillsTheChosenRecipientsUpToFifty) {
    struct Case {
        int before;
        size_t added;
        bool limitMessage;
    } cases[] = {{45, 5, false}, {48, 2, true}, {49, 1, true}, {50, 0, false}};
    for (const Case& c : cases) {
        ListWindow w({}, 0);
        for (int i = 0; i < c.before; ++i) {
            std::wstring key = L"x <" + std::to_wstring(i) + L">";
            SendMessageW(w.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.c_str()));
        }
        ctx->pickedCount = c.before;
        // The array is filled with 0x55 bytes, so each account the call writes stands out: its
        // flag becomes 1 and its name empty.
        memset(accounts, 0x55, sizeof accounts);
        DialogDriver d;
        EXPECT_EQ(c.before < 50 ? 1 : 0, ListDBGroupMembers(w.window, 601, L"五人", kGroupListPicked, ctx));
        EXPECT_EQ(c.before + static_cast<int>(c.added), ctx->pickedCount) << c.before;
        EXPECT_EQ(static_cast<size_t>(c.before) + c.added, ListItems(w.window, 601).size());
        for (size_t i = 0; i < c.added; ++i) {
            size_t at = static_cast<size_t>(c.before) + i;
            // Each added recipient takes the default entry's mode 2 set in SetUp.
            EXPECT_EQ(2, ctx->pickedRecipients[at].commMode);
            EXPECT_EQ(1u, accounts[at].flag);
            EXPECT_EQ(L'\0', accounts[at].name[0]);
        }
        ASSERT_EQ(c.limitMessage ? 1u : 0u, d.boxes.size()) << c.before;
        if (c.limitMessage) {
            EXPECT_EQ(kPickLimit, d.boxes[0].text);
            EXPECT_EQ(kPickCaption, d.boxes[0].caption);
            EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), d.boxes[0].icon);
        }
    }
}

// Members already in the list raise a yes/no question each. Here the first answer, No, skips the
// second member, and the second, Yes, adds the fourth member again.
TEST_F(GroupMembers, PickedModeAsksAboutRecipientsAlreadyListed) {
    ListWindow w({L"王二 <2>", L"王四 <4>"}, 0);
    ctx->pickedCount = 2;
    DialogDriver d;
    d.AnswerNextMessageBox(IDNO);
    d.AnswerNextMessageBox(IDYES);
    EXPECT_EQ(1, ListDBGroupMembers(w.window, 601, L"五人", kGroupListPicked, ctx));
    ASSERT_EQ(2u, d.boxes.size());
    EXPECT_EQ(L"名稱：  王二\n傳真號碼：2\n\n清單中已經存在此受信方。\n是否仍要新增？", d.boxes[0].text);
    EXPECT_EQ(kPickCaption, d.boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONQUESTION), d.boxes[0].icon);
    // The result: the first member (not listed before), then the third, the fourth again and the
    // fifth. That is four added to the two already there, so 6 in all.
    EXPECT_EQ((std::vector<std::wstring>{L"王二 <2>", L"王四 <4>", L"王一 <1>", L"王三 <3>", L"王四 <4>", L"王五 <5>"}),
              ListItems(w.window, 601));
    EXPECT_EQ(6, ctx->pickedCount);
}

TEST_F(GroupMembers, FileFailuresAreReportedOnceAndAddNothing) {
    const std::wstring path = book.path();
    const std::wstring notFound = L"找不到傳真電話簿資料檔案 - " + path;
    const std::wstring invalid = L"傳真電話簿資料檔案(.OFD)格式無效 - " + path;
    const std::wstring noMemory = L"記憶體不足，無法存取傳真電話簿資料檔案。";
    struct Case {
        const char* what;
        bool exists;
        std::string bytes;
        bool holdOpen;
        std::wstring text;
    } cases[] = {
        {"missing", false, "", false, notFound},
        {"held open without sharing", true, kPhonebookHeader, true, notFound},
        {"empty", true, "", false, invalid},
        {"an older phonebook", true, "KESTRIVANE_OSKA_FAX_DATA_FILE_1000\n", false, invalid},
        {"a record longer than the buffer before the group", true,
         kPhonebookHeader + IndividualBytes("long", "1", "", "", "", std::string(17000, 'm')) +
             GroupBytes(Ansi(L"五人"), {{"a", "1"}}),
         false, noMemory},
    };
    for (const Case& c : cases) {
        if (c.exists)
            book.Write(c.bytes);
        else
            DeleteFileW(path.c_str());
        // Share mode 0 keeps the file from being opened again while the handle is held.
        HANDLE held = c.holdOpen ? CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                                 : INVALID_HANDLE_VALUE;
        ListWindow w({}, 0);
        DialogDriver d;
        EXPECT_EQ(0, ListDBGroupMembers(w.window, 601, L"五人", kGroupListPlain, ctx)) << c.what;
        // The handle is closed after the call, so the next case can rewrite the file.
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_TRUE(ListItems(w.window, 601).empty()) << c.what;
        ASSERT_EQ(1u, d.boxes.size()) << c.what;
        EXPECT_EQ(c.text, d.boxes[0].text) << c.what;
        EXPECT_EQ(kFileErrorCaption, d.boxes[0].caption) << c.what;
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), d.boxes[0].icon) << c.what;
        // A failed read must leave the file's bytes as they were.
        if (c.exists) EXPECT_EQ(c.bytes, book.Read()) << c.what;
    }
}

}  // namespace
