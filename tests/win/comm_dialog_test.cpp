// The transmission settings dialog, driven as a user would drive it.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "faxui.h"
#include "job/win/help.h"
#include "job/win/module.h"
#include "resource_ids.h"
#include "support/win/dialog_driver.h"

namespace {

// OK and Add show these texts and captions. The tests compare them whole.
const wchar_t kMailboxCaption[] = L"機密傳真設定無效";
const wchar_t kRelayCaption[] = L"中繼傳真設定無效";
const wchar_t kBadMailboxId[] = L"必須輸入信箱ID(1 - 200)才可以進行機密傳真。";
const wchar_t kBadMailboxPassword[] = L"必須輸入四位數密碼才可以進行機密傳真。";
const wchar_t kBadStation[] = L"必須輸入中繼局ID(1 - 99)才可以進行中繼傳真。";
const wchar_t kNoDests[] = L"目的地ID必須新增至目的地清單才可以進行中繼傳真。";
const wchar_t kBadGroupDest[] = L"必須輸入群組目的地ID 1 - 9才可以進行中繼傳真。";
const wchar_t kBadSpeedDialDest[] = L"在中繼傳真的目的地清單中輸入短縮號碼時，'*'(短縮撥號)之後不必數字。";
const wchar_t kBadDest[] = L"必須輸入目的地ID 1 - 99才可以進行中繼傳真。";

// A top-level window standing for the dialog that opens the settings: the
// recipient dialog has the recipient list 1008, a phonebook dialog not.
struct Owner {
    // The dialog looks at its owner. An owner with a list box 1008 counts as the recipient dialog,
    // which changes the title and the mode list.
    HWND window = nullptr;
    explicit Owner(bool recipientDialog) {
        window = CreateWindowW(L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        if (recipientDialog)
            CreateWindowW(L"LISTBOX", L"", WS_CHILD, 0, 0, 50, 50, window, reinterpret_cast<HMENU>(1008),
                          GetModuleHandleW(nullptr), nullptr);
    }
    ~Owner() { DestroyWindow(window); }
};

// The field is zeroed and at most N-1 bytes are copied, so the text always ends with a zero and
// the rest is zero. The whole-entry memcmp comparisons rely on that zero padding.
template <size_t N>
void Put(char (&field)[N], const char* text) {
    memset(field, 0, N);
    memcpy(field, text, strnlen(text, N - 1));
}

// strnlen bounded by the field size reads a field that fills its array without a terminator. FIELD
// passes sizeof of the array itself.
std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
#define FIELD(f) Field(f, sizeof f)

// Each relay destination takes 3 characters, so a count of 4 reads 12 characters. A count of zero
// or less reads none.
std::string Dests(const RecipientEntry& e) {
    return std::string(e.relayDests, e.relayDestCount > 0 ? e.relayDestCount * 3 : 0);
}

class CommDialog : public testing::Test {
protected:
    void SetUp() override {
        // calloc makes a block the size of the context. Fresh then resets it for every case.
        ctx = static_cast<FaxContext*>(calloc(1, sizeof(FaxContext)));
        Fresh();
    }
    // A context as set up for a job, with one recipient in workingEntry.
    void Fresh() {
        // Zeroing the whole context first means nothing from an earlier case survives and the
        // padding bytes are zero, so entries can be compared with memcmp.
        memset(ctx, 0, sizeof *ctx);
        ApplyContextDefaults(ctx, nullptr, kFaxFlagAllowG4, nullptr);
        ctx->workingEntry = ctx->defaultEntry;
        // The name is converted to the ANSI code page, writing at most 31 bytes.
        WideCharToMultiByte(CP_ACP, 0, L"王小明", -1, ctx->workingEntry.name, 31, nullptr, nullptr);
        Put(ctx->workingEntry.faxNumber, "0223456789");
    }
    void TearDown() override {
        // The driver counts a timeout when a callback returned with the dialog still open.
        EXPECT_EQ(0, driver.timeouts) << "a dialog was left open";
        free(ctx);
    }

    // Runs dialog 104 over the context with act as the user.
    INT_PTR Run(std::function<void(HWND)> act, HWND owner = nullptr) {
        // The callback must be registered before RunDialog. The dialog runs modally, and its
        // EndDialog value is returned.
        driver.OnNextDialog(std::move(act));
        return RunDialog(IDD_COMM_SETTINGS, owner, CommDlgProc, ctx);
    }

    // Runs the dialog, performs act, and records what OK then showed;
    // the dialog is cancelled when OK left it open.
    struct OkResult {
        INT_PTR rc;
        std::wstring text, caption;
        UINT icon = 0;
        int focus = 0;
        bool wholeTextSelected = false;
    };
    // If OK closed the dialog or showed no box, the result holds only the return code. Otherwise
    // it notes the focused control and whether its whole text is selected, then cancels, so rc is
    // IDCANCEL. The last box's text, caption and icon are copied afterwards.
    OkResult RunAndPressOk(std::function<void(HWND)> act) {
        OkResult r;
        size_t boxesBefore = driver.boxes.size();
        r.rc = Run([&](HWND d) {
            act(d);
            Click(d, IDOK);
            // A hidden dialog after the click means OK ended it.
            if (!IsWindowVisible(d) || driver.boxes.size() == boxesBefore) return;
            r.focus = FocusedId(d);
            DWORD start = 0, end = 0;
            SendMessageW(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            // A refusal is expected to select the whole text of the offending field, which
            // EM_GETSEL shows as 0 to its length.
            r.wholeTextSelected = start == 0 && end == static_cast<DWORD>(GetWindowTextLengthW(GetFocus()));
            Click(d, IDCANCEL);
        });
        if (driver.boxes.size() > boxesBefore) {
            r.text = driver.boxes.back().text;
            r.caption = driver.boxes.back().caption;
            r.icon = driver.boxes.back().icon;
        }
        return r;
    }

    FaxContext* ctx = nullptr;
    DialogDriver driver;
};

// The text is set in one go and Add is clicked, with the mode already chosen by the caller.
void AddDest(HWND d, const wchar_t* typed) {
    SetText(d, IDC_COMM_DEST, typed);
    Click(d, IDC_COMM_DEST_ADD);
}

// ---- Mode list and title ------------------------------------------------------

TEST_F(CommDialog, ModeListFollowsTheOwnerAndTheG4Option) {
    struct Case {
        bool fromRecipients;
        bool g4;
        int32_t commMode;
        int32_t defaultMode;
        std::vector<std::wstring> items;
        int shown;
    } cases[] = {
        {true, true, 2, 0, {L"G3 - 自動", L"國際通信", L"G4 - 自動"}, 2},
        {true, false, 2, 0, {L"G3 - 自動", L"國際通信"}, 0},
        {true, false, 1, 0, {L"G3 - 自動", L"國際通信"}, 1},
        {false, true, 1, 0, {L"G3 - 自動", L"國外/國際通信", L"G4 - 自動"}, 1},
        {false, true, 7, 1, {L"G3 - 自動", L"國外/國際通信", L"G4 - 自動"}, 1},   // falls back to the default
        {true, false, -1, 2, {L"G3 - 自動", L"國際通信"}, 0},  // and the default is not offered either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "recipients " << c.fromRecipients << " g4 " << c.g4 << " mode "
                                        << c.commMode);
        // The defaults are applied again per case, with or without the G4 flag, over the shared
        // context.
        ApplyContextDefaults(ctx, nullptr, c.g4 ? kFaxFlagAllowG4 : 0, nullptr);
        // Marking the third recipient mode as -1 takes G4 off the recipient dialog's list.
        if (!c.g4) ctx->commModeIdsRecipient[2] = -1;  // as the recipient dialog does
        ctx->defaultEntry.commMode = c.defaultMode;
        ctx->workingEntry.commMode = c.commMode;
        Owner owner(c.fromRecipients);
        std::vector<std::wstring> items;
        int shown = -1;
        INT_PTR rc = Run(
            [&](HWND d) {
                items = ComboItems(d, IDC_COMM_MODE);
                shown = ComboSelection(d, IDC_COMM_MODE);
                Click(d, IDOK);
            },
            owner.window);
        EXPECT_EQ(IDOK, rc);
        EXPECT_EQ(c.items, items);
        EXPECT_EQ(c.shown, shown);
        // OK stores the shown combo index as the entry's mode, even when it was a fallback.
        EXPECT_EQ(c.shown, ctx->workingEntry.commMode);
    }
}

TEST_F(CommDialog, ChosenModeIsStored) {
    Run([](HWND d) {
        SelectComboItem(d, IDC_COMM_MODE, 1);
        Click(d, IDOK);
    });
    EXPECT_EQ(1, ctx->workingEntry.commMode);
}

TEST_F(CommDialog, TitleNamesTheRecipientOnlyFromTheRecipientDialog) {
    struct Case {
        bool fromRecipients;
        // A nonzero speed-dial value makes the title quote the number: 007 shows as '007'.
        uint32_t speedDial;
        const char* number;
        std::wstring title;
    } cases[] = {
        {true, 0, "0223456789", L"通信設定 - 王小明 <0223456789>"},
        {true, 1, "007", L"通信設定 - 王小明 <'007'>"},
        {false, 0, "0223456789", L"通信設定"},
    };
    for (const Case& c : cases) {
        ctx->workingEntry.speedDial = c.speedDial;
        Put(ctx->workingEntry.faxNumber, c.number);
        Owner owner(c.fromRecipients);
        std::wstring title;
        Run(
            [&](HWND d) {
                wchar_t text[128];
                GetWindowTextW(d, text, 128);
                title = text;
                Click(d, IDCANCEL);
            },
            owner.window);
        EXPECT_EQ(c.title, title);
    }
}

// ---- What is stored ----------------------------------------------------------

TEST_F(CommDialog, EachSettingIsStoredExactly) {
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        // Each expectation is applied to a copy of the entry as it came in, so anything the dialog
        // changes beyond that shows up in the memcmp.
        std::function<void(RecipientEntry&)> expect;  // applied to the entry as it came in
    } cases[] = {
        {"f-code",
         [](HWND d) {
             TypeText(d, IDC_COMM_FCODE, L"12#3 *");
             TypeText(d, IDC_COMM_FCODE_PASSWORD, L"9*# 0");
         },
         [](RecipientEntry& e) {
             Put(e.fCode, "12#3 *");
             Put(e.fCodePassword, "9*# 0");
         }},
        {"mailbox",
         [](HWND d) {
             Click(d, IDC_COMM_MAILBOX_SEND);
             TypeText(d, IDC_COMM_MAILBOX_ID, L"123");
             TypeText(d, IDC_COMM_MAILBOX_PASSWORD, L"4321");
         },
         [](RecipientEntry& e) {
             e.specialMode = '4';
             Put(e.mailboxId, "123");
             Put(e.mailboxPassword, "4321");
         }},
        {"relay",
         [](HWND d) {
             Click(d, IDC_COMM_RELAY_SEND);
             TypeText(d, IDC_COMM_RELAY_STATION, L"42");
             Click(d, IDC_COMM_RELAY_PRINT);
             AddDest(d, L"5");
             AddDest(d, L"*");
             AddDest(d, L"7*");
             Click(d, IDC_COMM_GROUP_SEND);
             // Traces: 5 is stored as 005, * as 00*, 7* as 07*, and 3 under group send as 0#3.
             // That makes four codes, 12 characters.
             AddDest(d, L"3");
         },
         [](RecipientEntry& e) {
             e.specialMode = '1';
             Put(e.relayStationId, "42");
             e.relayPrint = '1';
             e.relayDestCount = 4;
             memcpy(e.relayDests, "00500*07*0#3", 12);
         }},
        {"mailbox then none keeps the mailbox fields",
         [](HWND d) {
             Click(d, IDC_COMM_MAILBOX_SEND);
             TypeText(d, IDC_COMM_MAILBOX_ID, L"9");
             Click(d, IDC_COMM_MAILBOX_SEND);
         },
         [](RecipientEntry& e) {
             e.specialMode = '0';
             // Turning the mailbox off sets the mode to '0' but keeps the typed id in the entry.
             Put(e.mailboxId, "9");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        RecipientEntry expected = ctx->workingEntry;
        c.expect(expected);
        INT_PTR rc = Run([&](HWND d) {
            c.act(d);
            Click(d, IDOK);
        });
        EXPECT_EQ(IDOK, rc);
        // Every byte of the entry is compared. The two string comparisons below repeat parts of it
        // in readable form, so a failure shows the difference.
        EXPECT_EQ(0, memcmp(&expected, &ctx->workingEntry, sizeof expected));
        EXPECT_EQ(FIELD(expected.fCode), FIELD(ctx->workingEntry.fCode));
        EXPECT_EQ(Dests(expected), Dests(ctx->workingEntry));
    }
}

TEST_F(CommDialog, CancelAndEscapeLeaveTheEntryAsItCame) {
    Put(ctx->workingEntry.mailboxId, "77");
    ctx->workingEntry.commMode = 1;
    // The special-transmission test shows that clicks already change workingEntry while the dialog
    // is open. Cancel and Escape must therefore restore every byte of this copy.
    const RecipientEntry before = ctx->workingEntry;
    auto changeEverything = [](HWND d) {
        SelectComboItem(d, IDC_COMM_MODE, 2);
        TypeText(d, IDC_COMM_FCODE, L"123");
        Click(d, IDC_COMM_MAILBOX_SEND);
        TypeText(d, IDC_COMM_MAILBOX_ID, L"5");
        Click(d, IDC_COMM_RELAY_SEND);
        TypeText(d, IDC_COMM_RELAY_STATION, L"12");
        AddDest(d, L"9");
    };
    INT_PTR byButton = Run([&](HWND d) {
        changeEverything(d);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, byButton);
    EXPECT_EQ(0, memcmp(&before, &ctx->workingEntry, sizeof before));

    INT_PTR byEscape = Run([&](HWND d) {
        changeEverything(d);
        // Escape must cancel like the button, even with edits pending in several fields.
        PressDialogKey(d, VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, byEscape);
    EXPECT_EQ(0, memcmp(&before, &ctx->workingEntry, sizeof before));
}

// ---- Special transmissions and their controls ---------------------------------

const int kMailboxControls[] = {405, 406, 407, 408};
// These nine ids are the relay set that ExpectSet checks as one group, next to the four mailbox
// ids.
const int kRelayControls[] = {409, 410, 411, 412, 413, 414, 415, 416, 417};

// Every control of the set shown and enabled (on), or hidden and disabled.
void ExpectSet(HWND d, const int* ids, size_t n, bool on) {
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(on, IsVisible(d, ids[i])) << "control " << ids[i];
        // For 415 and 416 only visibility is checked. Their enabled state is checked by the tests
        // that set it up.
        if (ids[i] != 415 && ids[i] != 416) {
            EXPECT_EQ(on, IsEnabled(d, ids[i])) << "control " << ids[i];
        }
    }
}
// The counts 4 and 9 are the sizes of the two id arrays.
#define EXPECT_MAILBOX(d, on) ExpectSet(d, kMailboxControls, 4, on)
#define EXPECT_RELAY(d, on) ExpectSet(d, kRelayControls, 9, on)

TEST_F(CommDialog, SpecialTransmissionsExcludeEachOther) {
    Run([&](HWND d) {
        EXPECT_MAILBOX(d, false);
        EXPECT_RELAY(d, false);
        // Neither destination label, 418 or 419, shows while relay is off.
        EXPECT_FALSE(IsVisible(d, 418) || IsVisible(d, 419));

        Click(d, IDC_COMM_MAILBOX_SEND);
        EXPECT_MAILBOX(d, true);
        EXPECT_RELAY(d, false);
        TypeText(d, IDC_COMM_MAILBOX_ID, L"150");

        Click(d, IDC_COMM_RELAY_SEND);  // takes over from the mailbox
        EXPECT_FALSE(IsChecked(d, IDC_COMM_MAILBOX_SEND));
        // The relay click writes '1' into the entry at once, before OK.
        EXPECT_EQ('1', ctx->workingEntry.specialMode);
        EXPECT_MAILBOX(d, false);
        EXPECT_RELAY(d, true);
        EXPECT_TRUE(IsVisible(d, 418));
        // Without group send the destination label is 418, not 419.
        EXPECT_FALSE(IsVisible(d, 419));
        EXPECT_TRUE(IsEnabled(d, IDC_COMM_DEST_ADD));
        EXPECT_FALSE(IsEnabled(d, IDC_COMM_DEST_REMOVE));  // nothing to remove yet

        Click(d, IDC_COMM_MAILBOX_SEND);  // and back: the typed id is still there
        EXPECT_FALSE(IsChecked(d, IDC_COMM_RELAY_SEND));
        EXPECT_RELAY(d, false);
        EXPECT_FALSE(IsVisible(d, 418) || IsVisible(d, 419));
        EXPECT_EQ(L"150", GetText(d, IDC_COMM_MAILBOX_ID));
        // The typed id is already in the entry, not only in the edit field.
        EXPECT_EQ("150", FIELD(ctx->workingEntry.mailboxId));

        Click(d, IDC_COMM_MAILBOX_SEND);
        // A second click on the checked mailbox option turns special transmission off and stores
        // '0'.
        EXPECT_EQ('0', ctx->workingEntry.specialMode);
        EXPECT_MAILBOX(d, false);
        Click(d, IDOK);
    });
}

TEST_F(CommDialog, StoredSettingsAreShown) {
    RecipientEntry& e = ctx->workingEntry;
    struct Case {
        char special;
        int destCount;
        bool relayShown, mailboxShown, addEnabled, removeEnabled;
        int listed;
    } cases[] = {
        {'1', 3, true, false, true, true, 3},
        {'1', 0, true, false, true, false, 0},
        {'1', 20, true, false, false, true, 20},
        {'1', 25, true, false, false, true, 20},  // a damaged count: only the 20 codes there are
        {'4', 3, false, true, false, false, 3},
        {'x', 3, false, false, false, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.special << " " << c.destCount);
        e.specialMode = c.special;
        Put(e.mailboxId, "12");
        Put(e.mailboxPassword, "3456");
        Put(e.relayStationId, "7");
        Put(e.fCode, "1#2");
        e.relayPrint = '1';
        e.relayDestCount = c.destCount;
        // All 20 slots are filled with the codes 101 to 120, so the first listed code is 101 and
        // the last is 100 plus the listed count.
        for (int i = 0; i < 20; ++i) memcpy(e.relayDests + 3 * i, std::to_string(100 + i + 1).c_str() + 0, 3);
        std::vector<std::wstring> listed;
        INT_PTR rc = Run([&](HWND d) {
            EXPECT_EQ(c.mailboxShown, IsChecked(d, IDC_COMM_MAILBOX_SEND));
            EXPECT_EQ(c.relayShown, IsChecked(d, IDC_COMM_RELAY_SEND));
            EXPECT_MAILBOX(d, c.mailboxShown);
            EXPECT_RELAY(d, c.relayShown);
            EXPECT_EQ(c.addEnabled, IsEnabled(d, IDC_COMM_DEST_ADD));
            EXPECT_EQ(c.removeEnabled, IsEnabled(d, IDC_COMM_DEST_REMOVE));
            EXPECT_EQ(L"12", GetText(d, IDC_COMM_MAILBOX_ID));
            EXPECT_EQ(L"3456", GetText(d, IDC_COMM_MAILBOX_PASSWORD));
            EXPECT_EQ(L"7", GetText(d, IDC_COMM_RELAY_STATION));
            EXPECT_EQ(L"1#2", GetText(d, IDC_COMM_FCODE));
            EXPECT_TRUE(IsChecked(d, IDC_COMM_RELAY_PRINT));
            // Focus starts on OK in every state.
            EXPECT_EQ(IDOK, FocusedId(d));
            listed = ListItems(d, IDC_COMM_DEST_LIST);
            Click(d, IDOK);
            if (IsWindowVisible(d)) Click(d, IDCANCEL);  // relay without destinations is refused
        });
        // Only relay with no destinations is refused, so that case ends through Cancel.
        EXPECT_EQ(c.special == '1' && c.destCount == 0 ? IDCANCEL : IDOK, rc);
        ASSERT_EQ(static_cast<size_t>(c.listed), listed.size());
        if (c.listed) {
            EXPECT_EQ(L"101", listed.front());
            EXPECT_EQ(std::to_wstring(100 + c.listed), listed.back());
        }
        // The count after the run matches what was listed: the damaged 25 becomes 20, and the
        // refused case keeps its 0.
        EXPECT_EQ(c.listed, e.relayDestCount);
        if (c.special == 'x') {
            EXPECT_EQ('0', e.specialMode);
        }
    }
}

// ---- Typing ------------------------------------------------------------------

TEST_F(CommDialog, FieldsAdmitOnlyTheirCharactersAndLength) {
    struct Case {
        int id;
        const wchar_t* typed;
        const wchar_t* shown;
        size_t fieldOffset, fieldSize;
    } cases[] = {
        {IDC_COMM_MAILBOX_ID, L"1a2#", L"12", offsetof(RecipientEntry, mailboxId), 4},
        {IDC_COMM_MAILBOX_ID, L"12345", L"123", offsetof(RecipientEntry, mailboxId), 4},
        {IDC_COMM_MAILBOX_PASSWORD, L"9 8x7*6", L"9876", offsetof(RecipientEntry, mailboxPassword), 7},
        {IDC_COMM_MAILBOX_PASSWORD, L"123456", L"1234", offsetof(RecipientEntry, mailboxPassword), 7},
        {IDC_COMM_RELAY_STATION, L"4*#2", L"42", offsetof(RecipientEntry, relayStationId), 3},
        {IDC_COMM_RELAY_STATION, L"123", L"12", offsetof(RecipientEntry, relayStationId), 3},
        {IDC_COMM_FCODE, L"1#a2 3*b", L"1#2 3*", offsetof(RecipientEntry, fCode), 21},
        {IDC_COMM_FCODE, L"1234567890123456789012345", L"12345678901234567890", offsetof(RecipientEntry, fCode), 21},
        {IDC_COMM_FCODE_PASSWORD, L"*#-9 ", L"*#9 ", offsetof(RecipientEntry, fCodePassword), 21},
        {IDC_COMM_FCODE_PASSWORD, L"中1", L"1", offsetof(RecipientEntry, fCodePassword), 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " typed " << testing::PrintToString(std::wstring(c.typed)));
        auto stored = [&] {
            // The offset and size locate the stored char array. Widening it byte by byte works
            // because only ASCII is expected.
            const char* field = reinterpret_cast<const char*>(&ctx->workingEntry) + c.fieldOffset;
            std::string text(field, strnlen(field, c.fieldSize));
            return std::wstring(text.begin(), text.end());
        };
        Run([&](HWND d) {
            // The relay station field is used with relay on. The other fields are typed with
            // mailbox on.
            Click(d, c.id == IDC_COMM_RELAY_STATION ? IDC_COMM_RELAY_SEND : IDC_COMM_MAILBOX_SEND);
            TypeText(d, c.id, c.typed);
            EXPECT_EQ(c.shown, GetText(d, c.id));
            // Each accepted character reaches the entry right away, not only on OK.
            EXPECT_EQ(c.shown, stored());
            Click(d, IDCANCEL);
        });
    }
    // A pasted text is cleaned too, one refused character per change, and stored clean.
    Run([&](HWND d) {
        Click(d, IDC_COMM_MAILBOX_SEND);
        // The whole string arrives in one change, and the result still drops both letters.
        SetText(d, IDC_COMM_MAILBOX_ID, L"a1b2");
        EXPECT_EQ(L"12", GetText(d, IDC_COMM_MAILBOX_ID));
        EXPECT_EQ("12", FIELD(ctx->workingEntry.mailboxId));
        Click(d, IDCANCEL);
    });
}

TEST_F(CommDialog, DestinationFieldFollowsGroupSend) {
    Run([&](HWND d) {
        Click(d, IDC_COMM_RELAY_SEND);
        TypeText(d, IDC_COMM_DEST, L"1a*");
        // Without group send the field takes digits and *, up to two characters: 1a* becomes 1*,
        // and 123 becomes 12.
        EXPECT_EQ(L"1*", GetText(d, IDC_COMM_DEST));
        SetText(d, IDC_COMM_DEST, L"");
        TypeText(d, IDC_COMM_DEST, L"123");
        EXPECT_EQ(L"12", GetText(d, IDC_COMM_DEST));

        Click(d, IDC_COMM_GROUP_SEND);  // label and limit follow; the typed text stays
        EXPECT_FALSE(IsVisible(d, 418));
        EXPECT_TRUE(IsVisible(d, 419));
        // Text typed under the old limit is kept after the switch, even when it is longer than
        // group send allows.
        EXPECT_EQ(L"12", GetText(d, IDC_COMM_DEST));
        SetText(d, IDC_COMM_DEST, L"");
        TypeText(d, IDC_COMM_DEST, L"*34");
        // Under group send only one digit is taken and * is dropped: *34 becomes 3.
        EXPECT_EQ(L"3", GetText(d, IDC_COMM_DEST));

        Click(d, IDC_COMM_GROUP_SEND);
        EXPECT_TRUE(IsVisible(d, 418));
        EXPECT_FALSE(IsVisible(d, 419));
        Click(d, IDCANCEL);
    });
}

// ---- Destination list ----------------------------------------------------------

TEST_F(CommDialog, DestinationsAreAddedInTheirStoredForm) {
    struct Case {
        bool groupSend;
        const wchar_t* typed;
        const wchar_t* listed;   // null: refused
        const wchar_t* message;  // with the refusal
    } cases[] = {
        {false, L"5", L"005", nullptr},   {false, L"99", L"099", nullptr}, {false, L"*", L"00*", nullptr},
        {false, L"**", L"0**", nullptr},  {false, L"7*", L"07*", nullptr}, {true, L"3", L"0#3", nullptr},
        {true, L"9", L"0#9", nullptr},    {false, L"0", nullptr, kBadDest}, {false, L"00", nullptr, kBadDest},
        {false, L"*5", nullptr, kBadSpeedDialDest}, {true, L"0", nullptr, kBadGroupDest},
        {true, L"12", nullptr, kBadGroupDest},  // typed before group send was chosen
        {true, L"*", nullptr, kBadGroupDest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.groupSend ? "group " : "") << testing::PrintToString(std::wstring(c.typed)));
        size_t boxes = driver.boxes.size();
        std::vector<std::wstring> listed;
        std::wstring left;
        int focus = 0;
        Run([&](HWND d) {
            Click(d, IDC_COMM_RELAY_SEND);
            // The text is set before group send is turned on, so 12 gets past the one-digit group
            // limit and is refused on Add instead.
            SetText(d, IDC_COMM_DEST, c.typed);  // typed before group send is chosen
            if (c.groupSend) Click(d, IDC_COMM_GROUP_SEND);
            Click(d, IDC_COMM_DEST_ADD);
            listed = ListItems(d, IDC_COMM_DEST_LIST);
            left = GetText(d, IDC_COMM_DEST);
            focus = FocusedId(d);
            Click(d, IDCANCEL);
        });
        if (c.listed) {
            // An accepted code empties the field, moves focus to OK and shows no box.
            EXPECT_EQ(std::vector<std::wstring>{c.listed}, listed);
            EXPECT_EQ(L"", left);
            EXPECT_EQ(IDOK, focus);
            EXPECT_EQ(boxes, driver.boxes.size());
        } else {
            EXPECT_TRUE(listed.empty());
            EXPECT_EQ(c.typed, left);
            // A refused code stays in the field and keeps focus there, with one error box under
            // the relay caption.
            EXPECT_EQ(IDC_COMM_DEST, focus);
            ASSERT_EQ(boxes + 1, driver.boxes.size());
            EXPECT_EQ(c.message, driver.boxes.back().text);
            EXPECT_EQ(kRelayCaption, driver.boxes.back().caption);
            EXPECT_EQ(UINT(MB_ICONERROR), driver.boxes.back().icon);
        }
    }
}

TEST_F(CommDialog, EmptyOrRepeatedDestinationAddsNothing) {
    Run([&](HWND d) {
        Click(d, IDC_COMM_RELAY_SEND);
        // Add with an empty field only moves focus to the field, without a box.
        Click(d, IDC_COMM_DEST_ADD);
        EXPECT_EQ(IDC_COMM_DEST, FocusedId(d));
        AddDest(d, L"5");
        // 05 is stored as 005 like 5, so the second add is a repeat and is dropped silently.
        AddDest(d, L"05");
        EXPECT_EQ(std::vector<std::wstring>{L"005"}, ListItems(d, IDC_COMM_DEST_LIST));
        EXPECT_EQ(1, ctx->workingEntry.relayDestCount);
        Click(d, IDCANCEL);
    });
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(CommDialog, TwentyDestinationsAtMost) {
    Run([&](HWND d) {
        Click(d, IDC_COMM_RELAY_SEND);
        std::string expected;
        for (int i = 1; i <= 20; ++i) {
            AddDest(d, std::to_wstring(i).c_str());
            char code[4];
            // %03d gives each number the stored form: 1 becomes 001, 20 becomes 020.
            snprintf(code, sizeof code, "%03d", i);
            expected += code;
            EXPECT_EQ(i < 20, IsEnabled(d, IDC_COMM_DEST_ADD)) << i;
        }
        EXPECT_EQ(20, ctx->workingEntry.relayDestCount);
        EXPECT_EQ(expected, Dests(ctx->workingEntry));
        // After each add, only the new item is selected.
        EXPECT_EQ(std::vector<int>{19}, ListSelection(d, IDC_COMM_DEST_LIST));  // the new item alone

        // The 21st: the button is off, and a click that still arrives only moves the focus.
        SetText(d, IDC_COMM_DEST, L"21");
        Click(d, IDC_COMM_DEST_ADD);
        // The command is sent straight to the dialog, so the handler sees a click even while the
        // button is disabled. It still adds nothing.
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_COMM_DEST_ADD, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_COMM_DEST_ADD)));
        EXPECT_EQ(20u, ListItems(d, IDC_COMM_DEST_LIST).size());
        EXPECT_EQ(20, ctx->workingEntry.relayDestCount);
        EXPECT_EQ(IDOK, FocusedId(d));

        SelectListItems(d, IDC_COMM_DEST_LIST, {0, 2});
        Click(d, IDC_COMM_DEST_REMOVE);
        EXPECT_TRUE(IsEnabled(d, IDC_COMM_DEST_ADD));
        EXPECT_EQ(18, ctx->workingEntry.relayDestCount);
        // Removing items 0 and 2 drops 001 and 003, leaving 002 followed by the expected codes
        // from 004 on, which start at offset 9. That is 18 codes.
        EXPECT_EQ("002" + expected.substr(9), Dests(ctx->workingEntry));

        SelectListItems(d, IDC_COMM_DEST_LIST, {});
        Click(d, IDC_COMM_DEST_REMOVE);  // nothing selected: nothing removed
        EXPECT_EQ(18, ctx->workingEntry.relayDestCount);

        std::vector<int> all;
        for (int i = 0; i < 18; ++i) all.push_back(i);
        SelectListItems(d, IDC_COMM_DEST_LIST, all);
        Click(d, IDC_COMM_DEST_REMOVE);
        EXPECT_EQ(0, ctx->workingEntry.relayDestCount);
        // With the list empty, Remove is disabled again and Add is enabled.
        EXPECT_FALSE(IsEnabled(d, IDC_COMM_DEST_REMOVE));
        EXPECT_TRUE(IsEnabled(d, IDC_COMM_DEST_ADD));
        Click(d, IDCANCEL);
    });
}

// ---- OK ------------------------------------------------------------------------

TEST_F(CommDialog, OkChecksTheCurrentSpecialTransmission) {
    struct Case {
        int mode;  // 0 none, 4 mailbox, 1 relay
        const wchar_t* first;   // mailbox id or relay station
        const wchar_t* second;  // mailbox password, or a destination to add
        const wchar_t* message; // null: accepted
        int focus;
    } cases[] = {
        {4, L"", L"", kBadMailboxId, IDC_COMM_MAILBOX_ID},
        {4, L"0", L"", kBadMailboxId, IDC_COMM_MAILBOX_ID},
        {4, L"000", L"", kBadMailboxId, IDC_COMM_MAILBOX_ID},
        {4, L"201", L"1234", kBadMailboxId, IDC_COMM_MAILBOX_ID},
        {4, L"1", L"", nullptr, 0},
        {4, L"200", L"", nullptr, 0},
        {4, L"5", L"1", kBadMailboxPassword, IDC_COMM_MAILBOX_PASSWORD},
        {4, L"5", L"123", kBadMailboxPassword, IDC_COMM_MAILBOX_PASSWORD},
        {4, L"5", L"1234", nullptr, 0},
        {1, L"", L"5", kBadStation, IDC_COMM_RELAY_STATION},
        {1, L"0", L"5", kBadStation, IDC_COMM_RELAY_STATION},
        {1, L"00", L"5", kBadStation, IDC_COMM_RELAY_STATION},
        {1, L"1", L"", kNoDests, IDC_COMM_DEST},
        {1, L"1", L"5", nullptr, 0},
        {1, L"99", L"5", nullptr, 0},
        {0, L"0", L"1", nullptr, 0},  // fields of a mode that is off are not checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << testing::PrintToString(std::wstring(c.first))
                                        << " " << testing::PrintToString(std::wstring(c.second)));
        OkResult r = RunAndPressOk([&](HWND d) {
            if (c.mode == 1) {
                Click(d, IDC_COMM_RELAY_SEND);
                SetText(d, IDC_COMM_RELAY_STATION, c.first);
                if (*c.second) AddDest(d, c.second);
            } else {
                Click(d, IDC_COMM_MAILBOX_SEND);
                SetText(d, IDC_COMM_MAILBOX_ID, c.first);
                SetText(d, IDC_COMM_MAILBOX_PASSWORD, c.second);
                // Mode 0 puts the values into the mailbox fields and then turns mailbox off, so
                // the fields hold values that OK must not check.
                if (c.mode == 0) Click(d, IDC_COMM_MAILBOX_SEND);
            }
        });
        if (!c.message) {
            EXPECT_EQ(IDOK, r.rc);
            EXPECT_EQ(L"", r.text);
            continue;
        }
        // RunAndPressOk cancels after a refusal, so a refused case returns IDCANCEL.
        EXPECT_EQ(IDCANCEL, r.rc);  // OK left the dialog open
        EXPECT_EQ(c.message, r.text);
        // The caption follows the mode that failed: mailbox or relay.
        EXPECT_EQ(c.mode == 4 ? kMailboxCaption : kRelayCaption, r.caption);
        EXPECT_EQ(UINT(MB_ICONERROR), r.icon);
        EXPECT_EQ(c.focus, r.focus);
        EXPECT_TRUE(r.wholeTextSelected);
    }
}

// ---- Keyboard ------------------------------------------------------------------

TEST_F(CommDialog, TabReachesEveryControlAndMnemonicsAreUnique) {
    struct Case {
        const char* state;
        std::function<void(HWND)> enter;
        std::vector<int> order;  // from OK
        size_t mnemonics;
    } cases[] = {
        {"none", [](HWND) {}, {IDOK, IDCANCEL, 424, 402, 421, 423, 403, 404}, 6},
        {"mailbox", [](HWND d) { Click(d, IDC_COMM_MAILBOX_SEND); },
         {IDOK, IDCANCEL, 424, 402, 421, 423, 403, 404, 406, 408}, 8},
        {"relay",
         [](HWND d) {
             Click(d, IDC_COMM_RELAY_SEND);
             AddDest(d, L"5");
         },
         {IDOK, IDCANCEL, 424, 402, 421, 423, 403, 404, 410, 411, 417, 412, 415, 416, 414}, 13},
        {"relay, group send",
         [](HWND d) {
             Click(d, IDC_COMM_RELAY_SEND);
             Click(d, IDC_COMM_GROUP_SEND);
         },
         {IDOK, IDCANCEL, 424, 402, 421, 423, 403, 404, 410, 411, 417, 412, 415, 414}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Run([&](HWND d) {
            c.enter(d);
            // The order is walked from OK, so it ends with the last control of the visible set.
            EXPECT_EQ(c.order, TabOrder(d, IDOK));
            auto letters = Mnemonics(d);
            EXPECT_EQ(c.mnemonics, letters.size());
            // Each letter must belong to exactly one control.
            for (auto& [letter, ids] : letters) EXPECT_EQ(1u, ids.size()) << "&" << char(letter);
            Click(d, IDCANCEL);
        });
    }
}

TEST_F(CommDialog, EnterIsOkWithItsChecks) {
    int afterRefusal = -1;
    INT_PTR rc = Run([&](HWND d) {
        Click(d, IDC_COMM_MAILBOX_SEND);
        TypeText(d, IDC_COMM_MAILBOX_ID, L"201");
        // The refusal selects the whole id. The next typed 2 then replaces 201, and the second
        // Enter stores 2.
        PressDialogKey(d, VK_RETURN);  // refused: the dialog stays, the id is to mend
        afterRefusal = FocusedId(d);
        TypeText(d, IDC_COMM_MAILBOX_ID, L"2");
        PressDialogKey(d, VK_RETURN);
    });
    EXPECT_EQ(IDOK, rc);
    // Only the first Enter showed a box.
    ASSERT_EQ(1u, driver.boxes.size());
    EXPECT_EQ(kBadMailboxId, driver.boxes[0].text);
    EXPECT_EQ(IDC_COMM_MAILBOX_ID, afterRefusal);
    EXPECT_EQ("2", FIELD(ctx->workingEntry.mailboxId));
}

TEST_F(CommDialog, HelpLeavesTheDialogOpen) {
    // Clearing the help path lets the test see that the Help click filled it in.
    ctx->helpPath[0] = 0;
    INT_PTR rc = Run([&](HWND d) {
        Click(d, IDC_COMM_HELP);
        EXPECT_TRUE(IsWindowVisible(d));
        Click(d, IDOK);
    });
    EXPECT_EQ(IDOK, rc);
    EXPECT_NE(0, ctx->helpPath[0]);  // the help request resolved the help file
    // The context is passed to CloseHelp before TearDown frees it.
    CloseHelp(nullptr, ctx);
}

}  // namespace

namespace {

// ---- Layout ----------------------------------------------------------------------

RECT ClientRectOf(HWND d, HWND control) {
    // The window rectangle is mapped from screen coordinates into the dialog's client coordinates,
    // so it compares with GetClientRect.
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Each state's visible controls lie inside the dialog, apart from each
// other, and every caption fits its control in the dialog's font.
TEST_F(CommDialog, VisibleControlsFitAndDoNotOverlap) {
    // The four states are: no special transmission, mailbox, relay, and relay with group send.
    std::function<void(HWND)> states[] = {
        [](HWND) {},
        [](HWND d) { Click(d, IDC_COMM_MAILBOX_SEND); },
        [](HWND d) { Click(d, IDC_COMM_RELAY_SEND); },
        [](HWND d) {
            Click(d, IDC_COMM_RELAY_SEND);
            Click(d, IDC_COMM_GROUP_SEND);
        },
    };
    for (auto& enter : states) {
        Run([&](HWND d) {
            enter(d);
            RECT client;
            GetClientRect(d, &client);
            std::vector<std::pair<int, RECT>> shown;
            for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                // The control's own WS_VISIBLE bit is read, so hidden sets are skipped whatever
                // state the dialog is in.
                if (!(GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE)) continue;
                int id = GetDlgCtrlID(c);
                RECT r = ClientRectOf(d, c);
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
                    << "control " << id << " leaves the dialog";
                // The destination and f-code fields are edits whose text is input, not a caption,
                // so their width is not checked against it.
                if (GetWindowTextLengthW(c) > 0 && id != IDC_COMM_DEST && id != IDC_COMM_FCODE &&
                    id != IDC_COMM_FCODE_PASSWORD) {
                    LONG room = r.right - r.left;
                    LONG style = GetWindowLongW(c, GWL_STYLE);
                    wchar_t cls[16];
                    GetClassNameW(c, cls, 16);
                    // A check box loses 20 of its width to the box, leaving the rest for the
                    // caption.
                    if (_wcsicmp(cls, L"Button") == 0 && (style & 0x0F) == BS_AUTOCHECKBOX) room -= 20;  // the box
                    EXPECT_LE(CaptionWidth(c), room) << "caption of " << id << " is cut";
                }
                for (auto& [otherId, o] : shown) {
                    RECT overlap;
                    // Controls with id -1 take no part in the overlap check.
                    if (id != -1 && otherId != -1 && IntersectRect(&overlap, &r, &o))
                        ADD_FAILURE() << "controls " << id << " and " << otherId << " overlap";
                }
                shown.push_back({id, r});
            }
            // Each state must show at least ten controls.
            EXPECT_GE(shown.size(), 10u);
            Click(d, IDCANCEL);
        });
    }
}

}  // namespace
