// The group dialogs 107 and 700, driven as a user drives them, on real
// phonebook files whose bytes are checked after every flow.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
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

// Runs the group edit dialog and the group view as a user would, through DialogDriver, which calls
// queued actions on each dialog as it opens and records captions and message boxes. Each test
// writes a phonebook of four individuals and two groups, points a FaxContext at it and builds an
// owner window whose list mirrors the phonebook list; EditDBGroup opens the edit dialog from that
// owner. After each flow the test compares the file's bytes with records built by IndividualBytes
// and GroupBytes, and checks which owner lines are selected. The strings here are the exact texts
// the dialogs must show.
const wchar_t kNewTitle[] = L"新增群組帳戶";
const wchar_t kEditTitle[] = L"編輯群組內容";
const wchar_t kNoName[] = L"請輸入一個群組名稱。";
const wchar_t kNameTaken[] = L"此群組名稱已經存在於現在的傳真電話簿資料檔案中。\n請輸入不同的名稱。";
const wchar_t kNoSingleAccount[] = L"無法顯示個別內容對話方塊。\n若要顯示此方塊，您必須從清單選擇一個別帳戶。";

// Name and fax number pairs, in the form GroupBytes takes.
typedef std::vector<std::pair<std::string, std::string>> Members;

// Selects the list items with these texts (exactly), alone.
void SelectTexts(HWND dialog, int id, const std::vector<std::wstring>& texts) {
    // A text missing from the list fails the test and returns at once, before any selection
    // changes.
    std::vector<std::wstring> items = ListItems(dialog, id);
    std::vector<int> indexes;
    for (const auto& t : texts) {
        auto it = std::find(items.begin(), items.end(), t);
        ASSERT_NE(items.end(), it) << "no item";
        indexes.push_back(static_cast<int>(it - items.begin()));
    }
    SelectListItems(dialog, id, indexes);
}

// The members of 605 as a stored group lists them, in list order.
Members MemberPairs(HWND dialog) {
    Members out;
    for (const auto& key : ListItems(dialog, IDC_GROUP_MEMBERS)) {
        // A member line has the form 'name <fax>'. The last blank ends the name, and the fax is
        // what lies between '<' and the final '>'. For 'A <1>', blank is 1, the name is 'A', and
        // the fax starts at 3 and is 5 - 1 - 3 = 1 character long.
        size_t blank = key.rfind(L' ');
        out.push_back({Ansi(key.substr(0, blank)), Ansi(key.substr(blank + 2, key.size() - blank - 3))});
    }
    return out;
}

// Individuals A, B, C and 王小明; the groups 朋友 (A, B) and Team (B, C).
class GroupDialog : public testing::Test {
protected:
    void SetUp() override {
        individuals = IndividualBytes("A", "1") + IndividualBytes("B", "2") + IndividualBytes("C", "3") +
                      IndividualBytes(Ansi(L"王小明"), "0223456789");
        friends = GroupBytes(Ansi(L"朋友"), {{"A", "1"}, {"B", "2"}});
        team = GroupBytes("Team", {{"B", "2"}, {"C", "3"}});
        original = kPhonebookHeader + individuals + friends + team;
        book.Write(original);
        ctx = book.NewContext();
        // A marker value: the tests check that the dialogs leave workingAccount.flag as it was.
        ctx->workingAccount.flag = 77;
        Restart();
    }
    void TearDown() override {
        Restart();
        // A record left by a failed store is released here; the failed-store test leaves one
        // behind.
        if (ctx->groupRecord.encoded) GlobalFree(ctx->groupRecord.encoded);
        free(ctx);
    }
    // A fresh driver for each case of a table: a dialog of the next case
    // may get the window handle of the last one.
    void Restart() {
        // Checked before the old driver is dropped, since its counters go with it.
        if (driver) EXPECT_EQ(0, driver->timeouts) << "a dialog was left open";
        driver.reset();
        driver.reset(new DialogDriver);
    }
    // The four individuals carry data 1 and the two bracketed groups data 2; 601 is also the id
    // passed to EditDBGroup.
    std::unique_ptr<OwnerWindow> NewOwner() {
        return std::unique_ptr<OwnerWindow>(new OwnerWindow(
            601, {{L"A <1>", 1}, {L"B <2>", 1}, {L"C <3>", 1}, {L"王小明 <0223456789>", 1}, {L"[朋友]", 2},
                  {L"[Team]", 2}}));
    }
    // Runs 107 for the group (empty: a new one) from the phonebook list.
    int Edit(const wchar_t* group, std::function<void(HWND)> act, OwnerWindow* from) {
        wcscpy(ctx->groupRecord.name, group);
        std::wstring key = L"[" + std::wstring(group) + L"]";
        // The dialog runs modally inside EditDBGroup, so the action must be queued before the
        // call.
        driver->OnNextDialog(std::move(act));
        return EditDBGroup(from->window(), 601, group[0] ? key.c_str() : nullptr, ctx);
    }

    TestPhonebook book;
    std::string individuals, friends, team, original;
    FaxContext* ctx = nullptr;
    std::unique_ptr<DialogDriver> driver;
};

// The name field gets focus, the member list starts empty and every owner line is offered. Adding
// both groups and C flattens them to A, B and C. The double-click then adds only the fourth
// individual, appended last, because A is already a member.
TEST_F(GroupDialog, NewGroupFlattensGroupsIntoTheirMembers) {
    auto owner = NewOwner();
    Members members;
    EXPECT_EQ(0, Edit(L"", [&](HWND d) {
        EXPECT_EQ(IDC_GROUP_NAME, FocusedId(d));
        EXPECT_TRUE(ListItems(d, IDC_GROUP_MEMBERS).empty());
        EXPECT_EQ(owner->Items().size(), ListItems(d, IDC_GROUP_ACCOUNTS).size());
        TypeText(d, IDC_GROUP_NAME, L"[新組]");  // brackets are refused
        EXPECT_EQ(L"新組", GetText(d, IDC_GROUP_NAME));
        SelectTexts(d, IDC_GROUP_ACCOUNTS, {L"[朋友]", L"[Team]", L"C <3>"});
        Click(d, IDC_GROUP_ADD);
        // A double-click adds the selection as well; members already there are skipped.
        SelectTexts(d, IDC_GROUP_ACCOUNTS, {L"王小明 <0223456789>", L"A <1>"});
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_GROUP_ACCOUNTS, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_GROUP_ACCOUNTS)));
        std::vector<std::wstring> keys = ListItems(d, IDC_GROUP_MEMBERS);
        EXPECT_EQ((std::set<std::wstring>{L"A <1>", L"B <2>", L"C <3>", L"王小明 <0223456789>"}),
                  std::set<std::wstring>(keys.begin(), keys.end()));
        EXPECT_EQ(4u, keys.size());
        EXPECT_EQ(L"王小明 <0223456789>", keys.back());
        members = MemberPairs(d);
        Click(d, IDOK);
    }, owner.get()));
    EXPECT_EQ(kNewTitle, driver->dialogs[0].caption);
    EXPECT_TRUE(driver->boxes.empty());
    // The new group is appended after the original bytes, with its members in list order as read
    // back by MemberPairs.
    EXPECT_EQ(original + GroupBytes(Ansi(L"新組"), members), book.Read());
    // The owner list ends with only the new group's line selected.
    EXPECT_EQ((std::vector<std::wstring>{L"[新組]"}), owner->Selected());
    EXPECT_EQ(77u, ctx->workingAccount.flag);
    EXPECT_EQ(nullptr, ctx->groupRecord.encoded);
    EXPECT_FALSE(book.TempExists());
}

TEST_F(GroupDialog, EditShowsTheStoredMembersAndStoresBySameOrChangedName) {
    // Each case removes B from Team and then stores the group. The same name keeps the owner
    // selection on A. A name that differs only in letter case counts as a change: it replaces the
    // Team line and selects the new one.
    struct Case {
        const char* what;
        const wchar_t* newName;
        std::string expected;
        std::vector<std::wstring> selected;  // in the phonebook list afterwards
        const wchar_t* gone;
    } cases[] = {
        {"members only: same name, the list untouched", L"Team",
         kPhonebookHeader + individuals + friends + GroupBytes("Team", {{"C", "3"}}), {L"A <1>"}, nullptr},
        {"letter case only: changed name", L"TEAM",
         kPhonebookHeader + individuals + friends + GroupBytes("TEAM", {{"C", "3"}}), {L"[TEAM]"}, L"[Team]"},
        {"a new name", L"小組",
         kPhonebookHeader + individuals + friends + GroupBytes(Ansi(L"小組"), {{"C", "3"}}), {L"[小組]"}, L"[Team]"},
    };
    // The driver and the file are reset for each case, so no case sees another's changes.
    for (const Case& c : cases) {
        Restart();
        book.Write(original);
        auto owner = NewOwner();
        owner->Select(L"A <1>");
        EXPECT_EQ(0, Edit(L"Team", [&](HWND d) {
            EXPECT_EQ(L"Team", GetText(d, IDC_GROUP_NAME));
            EXPECT_EQ((std::vector<std::wstring>{L"B <2>", L"C <3>"}), ListItems(d, IDC_GROUP_MEMBERS));
            std::vector<std::wstring> accounts = ListItems(d, IDC_GROUP_ACCOUNTS);
            // The edited group is left out of its own account list, so five of the owner's six
            // lines remain.
            EXPECT_EQ(accounts.end(), std::find(accounts.begin(), accounts.end(), L"[Team]")) << "not itself";
            EXPECT_EQ(5u, accounts.size());
            SelectListItems(d, IDC_GROUP_MEMBERS, {0});
            // The question opens during the click, so its answer has to be queued first.
            driver->AnswerNextMessageBox(IDYES);
            Click(d, IDC_GROUP_DELETE);
            PumpDialog(d);
            SetText(d, IDC_GROUP_NAME, c.newName);
            Click(d, IDOK);
        }, owner.get())) << c.what;
        EXPECT_EQ(kEditTitle, driver->dialogs[0].caption) << c.what;
        ASSERT_EQ(1u, driver->boxes.size()) << c.what;  // the question only
        EXPECT_EQ(L"您是否要從清單中刪除選取的群組成員？", driver->boxes[0].text);
        EXPECT_EQ(L"從群組刪除成員", driver->boxes[0].caption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONQUESTION), driver->boxes[0].icon);
        EXPECT_EQ(c.expected, book.Read()) << c.what;
        EXPECT_EQ(c.selected, owner->Selected()) << c.what;
        // Six lines in every case: a rename replaces the group's line and adds none.
        EXPECT_EQ(6u, owner->Items().size()) << c.what;
        if (c.gone) {
            std::vector<std::wstring> items = owner->Items();
            EXPECT_EQ(items.end(), std::find(items.begin(), items.end(), std::wstring(c.gone))) << c.what;
        }
    }
}

TEST_F(GroupDialog, NameRefusalsKeepTheDialogOpen) {
    // A name of blanks only counts as no name. 'team' is refused because 'Team' is in the file, so
    // the name check ignores letter case. Renaming Team to the other group's name is refused as
    // well.
    struct Case {
        const char* what;
        const wchar_t* group;  // edited; empty: a new group
        const wchar_t* name;
        const wchar_t* text;
        const wchar_t* caption;
    } cases[] = {
        {"no name", L"", L"   ", kNoName, kNewTitle},
        {"a new group named like another in another case", L"", L"team", kNameTaken, kNewTitle},
        {"a rename onto another group", L"Team", L"朋友", kNameTaken, kEditTitle},
    };
    for (const Case& c : cases) {
        Restart();
        book.Write(original);
        auto owner = NewOwner();
        std::string fileAtRefusal;
        EXPECT_EQ(0, Edit(c.group, [&](HWND d) {
            SetText(d, IDC_GROUP_NAME, c.name);
            Click(d, IDOK);
            // Read while the dialog is still open, which shows that the refusal wrote nothing.
            fileAtRefusal = book.Read();
            // Still open: an unused name is then stored. A group named like
            // an individual is another account.
            SetText(d, IDC_GROUP_NAME, L"A");
            Click(d, IDOK);
        }, owner.get()));
        EXPECT_EQ(original, fileAtRefusal) << c.what;
        ASSERT_EQ(1u, driver->boxes.size()) << c.what;
        EXPECT_EQ(c.text, driver->boxes[0].text) << c.what;
        EXPECT_EQ(c.caption, driver->boxes[0].caption) << c.what;
        EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), driver->boxes[0].icon) << c.what;
        EXPECT_EQ((std::vector<std::wstring>{L"[A]"}), owner->Selected()) << c.what;
        // In the edit cases Team becomes A with its members B and C, written after the other
        // records; in the new-group case an empty group A is appended to the original.
        std::string stored = c.group[0] ? GroupBytes("A", {{"B", "2"}, {"C", "3"}}) : GroupBytes("A", {});
        std::string expected = c.group[0] ? kPhonebookHeader + individuals + friends + stored : original + stored;
        EXPECT_EQ(expected, book.Read()) << c.what;
    }
}

// With No, both selected members stay. With Yes, the first member goes and the remaining line at
// index 0 is selected. Deleting with nothing selected shows no box, so exactly two boxes appear,
// and Cancel leaves the file unchanged.
TEST_F(GroupDialog, MemberRemovalAsksFirst) {
    auto owner = NewOwner();
    EXPECT_EQ(0, Edit(L"朋友", [&](HWND d) {
        SelectListItems(d, IDC_GROUP_MEMBERS, {0, 1});
        driver->AnswerNextMessageBox(IDNO);
        SetFocus(GetDlgItem(d, IDC_GROUP_MEMBERS));
        PostKey(d, VK_DELETE);
        EXPECT_EQ(2u, ListItems(d, IDC_GROUP_MEMBERS).size());
        SelectListItems(d, IDC_GROUP_MEMBERS, {0});
        driver->AnswerNextMessageBox(IDYES);
        PostKey(d, VK_DELETE);
        EXPECT_EQ((std::vector<std::wstring>{L"B <2>"}), ListItems(d, IDC_GROUP_MEMBERS));
        EXPECT_EQ((std::vector<int>{0}), ListSelection(d, IDC_GROUP_MEMBERS));
        // Nothing selected: no question.
        SelectListItems(d, IDC_GROUP_MEMBERS, {});
        Click(d, IDC_GROUP_DELETE);
        PumpDialog(d);
        Click(d, IDCANCEL);
    }, owner.get()));
    EXPECT_EQ(2u, driver->boxes.size());
    EXPECT_EQ(original, book.Read());
    EXPECT_EQ(6u, owner->Items().size());
}

// Team's stored members include Gone, which has no individual record, so opening that member
// reaches the not-found message.
TEST_F(GroupDialog, PropertiesOpenTheAccountOrTheGroupView) {
    book.Write(kPhonebookHeader + individuals + friends + GroupBytes("Team", {{"B", "2"}, {"Gone", "9"}}));
    auto owner = NewOwner();
    EXPECT_EQ(0, Edit(L"Team", [&](HWND d) {
        // Nothing selected in either list.
        SelectListItems(d, IDC_GROUP_ACCOUNTS, {});
        Click(d, IDC_GROUP_PROPERTIES);
        // An individual: dialog 103 with its key read-only.
        SelectTexts(d, IDC_GROUP_ACCOUNTS, {L"A <1>"});
        driver->OnNextDialog([&](HWND account) {
            EXPECT_EQ(L"A", GetText(account, IDC_ACCOUNT_NAME));
            EXPECT_TRUE(GetWindowLongW(GetDlgItem(account, IDC_ACCOUNT_NAME), GWL_STYLE) & ES_READONLY);
            EXPECT_TRUE(GetWindowLongW(GetDlgItem(account, IDC_ACCOUNT_FAX), GWL_STYLE) & ES_READONLY);
            Click(account, IDCANCEL);
        });
        Click(d, IDC_GROUP_PROPERTIES);
        // A group: its view, members sorted.
        SelectTexts(d, IDC_GROUP_ACCOUNTS, {L"[朋友]"});
        driver->OnNextDialog([&](HWND view) {
            EXPECT_EQ((std::vector<std::wstring>{L"A <1>", L"B <2>"}), ListItems(view, IDC_GROUP_ACCOUNTS));
            PostKey(view, VK_RETURN);
        });
        Click(d, IDC_GROUP_PROPERTIES);
        // A member whose account is gone: the not-found message.
        SelectTexts(d, IDC_GROUP_MEMBERS, {L"Gone <9>"});
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_GROUP_MEMBERS, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_GROUP_MEMBERS)));
        Click(d, IDCANCEL);
    }, owner.get()));
    // Dialog 0 is the group editor, 1 the account dialog and 2 the group view. The empty selection
    // produced the first box; the missing member produced the second, whose text ends with the
    // phonebook's path.
    ASSERT_EQ(3u, driver->dialogs.size());
    EXPECT_EQ(L"編輯個別內容", driver->dialogs[1].caption);
    EXPECT_EQ(L"朋友的群組內容", driver->dialogs[2].caption);
    ASSERT_EQ(2u, driver->boxes.size());
    EXPECT_EQ(kNoSingleAccount, driver->boxes[0].text);
    EXPECT_EQ(L"編輯個別內容", driver->boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), driver->boxes[0].icon);
    EXPECT_EQ(L"名稱：  Gone\n傳真號碼：9\n\n資料庫錯誤。\n傳真電話簿資料檔案中找不到個別帳戶 - " + book.path(),
              driver->boxes[1].text);
}

TEST_F(GroupDialog, AnUnreadablePhonebookEndsTheDialogsAtOnce) {
    // Opened with no sharing, the phonebook cannot be read by the dialogs, which must close
    // without running the queued actions.
    HANDLE held = CreateFileW(book.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    auto owner = NewOwner();
    EXPECT_EQ(0, Edit(L"Team", [&](HWND d) { ADD_FAILURE() << "the dialog stayed"; }, owner.get()));
    owner->Select(L"[朋友]");
    Restart();
    driver->OnNextDialog([&](HWND) { ADD_FAILURE() << "the view stayed"; });
    // The group view for the selected group line, run directly, must also return IDCANCEL at once.
    EXPECT_EQ(IDCANCEL, RunDialog(IDD_GROUP_VIEW, owner->window(), ShowDBGrpDlgProc, ctx));
    CloseHandle(held);
    driver.reset();  // the unused actions are dropped
    EXPECT_EQ(original, book.Read());
    EXPECT_EQ(6u, owner->Items().size());
}

TEST_F(GroupDialog, AFailedStoreLeavesTheListAndReleasesTheRecordAtTheNextStart) {
    // A record longer than the store's buffer stops the rewrite.
    const std::string damaged = original + IndividualBytes("x", "1", "", "", "", std::string(17000, 'm'));
    book.Write(damaged);
    auto owner = NewOwner();
    // A failed store returns 2. The file, the owner list and the flag stay as they were, but the
    // encoded record stays allocated until the next dialog start releases it, which the second
    // call checks.
    EXPECT_EQ(2, Edit(L"Team", [&](HWND d) {
        SetText(d, IDC_GROUP_NAME, L"Team2");
        Click(d, IDOK);
    }, owner.get()));
    EXPECT_EQ(damaged, book.Read());
    EXPECT_EQ(6u, owner->Items().size());
    EXPECT_EQ(77u, ctx->workingAccount.flag);
    EXPECT_NE(nullptr, ctx->groupRecord.encoded);
    Restart();
    EXPECT_EQ(0, Edit(L"", [&](HWND d) {
        EXPECT_EQ(nullptr, ctx->groupRecord.encoded);
        Click(d, IDCANCEL);
    }, owner.get()));
}

}  // namespace
