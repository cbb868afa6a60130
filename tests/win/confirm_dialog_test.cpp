// Dialog 108 driven as a user drives it: the recipients shown, the send
// time typed, stepped and switched, and its keys.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "job_fixture.h"

namespace {

// Names entry i R<i> and gives it the number i+1 in three digits, so entry 49 is R49 with 050; odd
// entries get speedDial 1, even ones 0.
void FillRecipients(FaxContext* ctx, int count) {
    ctx->recipientCount = count;
    for (int i = 0; i < count; ++i) {
        RecipientEntry& e = ctx->recipients[i];
        snprintf(e.name, sizeof e.name, "R%d", i);
        snprintf(e.faxNumber, sizeof e.faxNumber, "%03d", i + 1);
        e.speedDial = i % 2;
    }
}

TEST(ConfirmDialog, ShowsTheRecipientsAndStartsWithoutASendTime) {
    TestJob job;
    FillRecipients(job.ctx, 50);
    strcpy(job.ctx->recipients[0].name, "\xA4\xFD\xA4\x70\xA9\xFA");  // 王小明
    job.ctx->delayedSend = 1;  // nothing is inherited from an earlier run
    // The preset 1, 9 and 5 must all be replaced: the fields open at 00 and Send stores hour 0 and
    // minute 0.
    job.ctx->delayHour = 9;
    job.ctx->delayMinute = 5;
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        std::vector<std::wstring> lines = ListItems(dlg, IDC_CONFIRM_LIST);
        ASSERT_EQ(50u, lines.size());
        // Speed-dial entries show their number in single quotes and plain ones without: entry 0
        // (speedDial 0) reads <001>, while entries 1 and 49 (speedDial 1) read <'002'> and
        // <'050'>.
        EXPECT_EQ(L"王小明 <001>", lines[0]);
        EXPECT_EQ(L"R1 <'002'>", lines[1]);
        EXPECT_EQ(L"R49 <'050'>", lines[49]);
        // Until the box is checked, the time fields are hidden and the separator, spin and label
        // are disabled; checking it flips both sets.
        EXPECT_FALSE(IsChecked(dlg, IDC_CONFIRM_DELAYED));
        for (int id : {IDC_CONFIRM_HOUR, IDC_CONFIRM_MINUTE, IDC_CONFIRM_TIME_FRAME})
            EXPECT_FALSE(IsVisible(dlg, id)) << id;
        for (int id : {IDC_CONFIRM_SEPARATOR, IDC_CONFIRM_SPIN, IDC_CONFIRM_TIME_LABEL})
            EXPECT_FALSE(IsEnabled(dlg, id)) << id;
        EXPECT_EQ(L"00", GetText(dlg, IDC_CONFIRM_HOUR));
        EXPECT_EQ(L"00", GetText(dlg, IDC_CONFIRM_MINUTE));
        EXPECT_EQ(L":", GetText(dlg, IDC_CONFIRM_SEPARATOR));
        EXPECT_EQ(IDC_CONFIRM_SEND, FocusedId(dlg));
        // Showing the dialog already clears delayedSend, before any button is pressed.
        EXPECT_EQ(0u, job.ctx->delayedSend);
        Click(dlg, IDC_CONFIRM_DELAYED);
        for (int id : {IDC_CONFIRM_HOUR, IDC_CONFIRM_MINUTE, IDC_CONFIRM_TIME_FRAME})
            EXPECT_TRUE(IsVisible(dlg, id)) << id;
        for (int id : {IDC_CONFIRM_SEPARATOR, IDC_CONFIRM_SPIN, IDC_CONFIRM_TIME_LABEL})
            EXPECT_TRUE(IsEnabled(dlg, id)) << id;
        Click(dlg, IDC_CONFIRM_SEND);
    });
    // RunConfirm returns 1 for Send, and the checked box is stored as delayedSend 1 together with
    // the 00:00 the fields held.
    EXPECT_EQ(1, job.RunConfirm());
    EXPECT_EQ(L"傳真工作確認", d.dialogs.at(0).caption);
    EXPECT_EQ(1u, job.ctx->delayedSend);
    EXPECT_EQ(0, job.ctx->delayHour);
    EXPECT_EQ(0, job.ctx->delayMinute);
}

// Each case: what the user does with the time fields once 803 is checked,
// what the fields show afterwards and the time that was stored.
TEST(ConfirmDialog, TimeFieldsTakeOnlyValidTimes) {
    auto typeInto = [](HWND dlg, int id, const wchar_t* text) {
        FocusControl(dlg, id);
        TypeText(dlg, id, text);
    };
    // Each press of the key on the focused field steps the value once.
    auto spin = [](HWND dlg, int id, UINT key, int times) {
        FocusControl(dlg, id);
        for (int i = 0; i < times; ++i) PressKey(GetDlgItem(dlg, id), key);
    };
    // act runs with the delayed box already checked. hourText and minuteText are what the fields
    // read just before Send; hour, minute and delayed are what the context holds afterwards.
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        const wchar_t* hourText;
        const wchar_t* minuteText;
        int hour, minute;
        uint32_t delayed;
    } cases[] = {
        {"7 into the hours, leave", [&](HWND dlg) { typeInto(dlg, IDC_CONFIRM_HOUR, L"7"); FocusControl(dlg, IDC_CONFIRM_SEND); },
         L"07", L"00", 7, 0, 1},
        {"2 then 5 into the hours", [&](HWND dlg) {
             // While the hour field keeps focus nothing is padded. 2 then 5 would make 25, so the
             // 5 is dropped, the field still reads 2 and Send stores hour 2.
             typeInto(dlg, IDC_CONFIRM_HOUR, L"2");
             TypeText(dlg, IDC_CONFIRM_HOUR, L"5");
             EXPECT_EQ(L"2", GetText(dlg, IDC_CONFIRM_HOUR));
         }, L"2", L"00", 2, 0, 1},
        {"2 then 3 into the hours", [&](HWND dlg) { typeInto(dlg, IDC_CONFIRM_HOUR, L"23"); FocusControl(dlg, IDC_CONFIRM_SEND); },
         L"23", L"00", 23, 0, 1},
        {"9 then 9 into the minutes", [&](HWND dlg) {
             // 99 is no minute, so the second 9 is dropped; leaving the field pads the 9 to 09.
             typeInto(dlg, IDC_CONFIRM_MINUTE, L"99");
             EXPECT_EQ(L"9", GetText(dlg, IDC_CONFIRM_MINUTE));
             FocusControl(dlg, IDC_CONFIRM_SEND);
         }, L"00", L"09", 0, 9, 1},
        {"5 then 9 into the minutes", [&](HWND dlg) { typeInto(dlg, IDC_CONFIRM_MINUTE, L"59"); FocusControl(dlg, IDC_CONFIRM_SEND); },
         L"00", L"59", 0, 59, 1},
        {"a pasted letter is removed", [&](HWND dlg) { Paste(dlg, IDC_CONFIRM_HOUR, L"1a"); FocusControl(dlg, IDC_CONFIRM_SEND); },
         L"01", L"00", 1, 0, 1},
        {"an emptied hour restores the hour it had", [&](HWND dlg) {
             // The hour is first committed as 08. Emptying the field and leaving it brings that 08
             // back instead of storing 0 or an empty time.
             typeInto(dlg, IDC_CONFIRM_HOUR, L"8");
             FocusControl(dlg, IDC_CONFIRM_SEND);
             FocusControl(dlg, IDC_CONFIRM_HOUR);
             SetText(dlg, IDC_CONFIRM_HOUR, L"");
             FocusControl(dlg, IDC_CONFIRM_SEND);
         }, L"08", L"00", 8, 0, 1},
        {"minutes step down from 0 to 59", [&](HWND dlg) { spin(dlg, IDC_CONFIRM_MINUTE, VK_DOWN, 1); FocusControl(dlg, IDC_CONFIRM_SEND); },
         L"00", L"59", 0, 59, 1},
        {"minutes step up from 59 to 0", [&](HWND dlg) {
             // Stepping wraps both ways: up from 59 minutes gives 00, and down from 0 gives 59, as
             // the case above checks.
             typeInto(dlg, IDC_CONFIRM_MINUTE, L"59");
             spin(dlg, IDC_CONFIRM_MINUTE, VK_UP, 1);
             FocusControl(dlg, IDC_CONFIRM_SEND);
         }, L"00", L"00", 0, 0, 1},
        {"hours step from 23 to 0 and down to 22", [&](HWND dlg) {
             // 23 stepped up wraps to 0, shown unpadded while the field keeps focus; two steps
             // down then go from 0 to 23 to 22.
             typeInto(dlg, IDC_CONFIRM_HOUR, L"23");
             spin(dlg, IDC_CONFIRM_HOUR, VK_UP, 1);
             EXPECT_EQ(L"0", GetText(dlg, IDC_CONFIRM_HOUR));
             spin(dlg, IDC_CONFIRM_HOUR, VK_DOWN, 2);
             FocusControl(dlg, IDC_CONFIRM_SEND);
         }, L"22", L"00", 22, 0, 1},
        {"08:30 then switched off", [&](HWND dlg) {
             // Unchecking keeps 08 and 30 in the fields and stores 8:30 in the context, but
             // delayedSend drops back to 0.
             typeInto(dlg, IDC_CONFIRM_HOUR, L"08");
             typeInto(dlg, IDC_CONFIRM_MINUTE, L"30");
             FocusControl(dlg, IDC_CONFIRM_SEND);
             Click(dlg, IDC_CONFIRM_DELAYED);
         }, L"08", L"30", 8, 30, 0},
    };
    for (const Case& c : cases) {
        // A fresh job and driver per case keep a time from carrying over from one case to the
        // next.
        TestJob job;
        FillRecipients(job.ctx, 1);
        DialogDriver d;
        std::wstring hourText, minuteText;
        d.OnNextDialog([&](HWND dlg) {
            // The time fields are hidden until the box is checked, so each case checks it first.
            Click(dlg, IDC_CONFIRM_DELAYED);
            c.act(dlg);
            hourText = GetText(dlg, IDC_CONFIRM_HOUR);
            minuteText = GetText(dlg, IDC_CONFIRM_MINUTE);
            Click(dlg, IDC_CONFIRM_SEND);
        });
        EXPECT_EQ(1, job.RunConfirm()) << c.what;
        EXPECT_EQ(c.hourText, hourText) << c.what;
        EXPECT_EQ(c.minuteText, minuteText) << c.what;
        EXPECT_EQ(c.hour, job.ctx->delayHour) << c.what;
        EXPECT_EQ(c.minute, job.ctx->delayMinute) << c.what;
        EXPECT_EQ(c.delayed, job.ctx->delayedSend) << c.what;
        // No case may raise a message box; bad input is dealt with inside the fields themselves.
        EXPECT_TRUE(d.boxes.empty()) << c.what;
    }
}

TEST(ConfirmDialog, TimeFieldsIgnoreTypingWhileSwitchedOff) {
    TestJob job;
    FillRecipients(job.ctx, 1);
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        SetText(dlg, IDC_CONFIRM_HOUR, L"99");  // hidden; not taken
        Click(dlg, IDC_CONFIRM_SEND);
    });
    EXPECT_EQ(1, job.RunConfirm());
    // Text set into the hidden hour field is not taken: the hour stays 0 and the delayed send
    // stays off.
    EXPECT_EQ(0, job.ctx->delayHour);
    EXPECT_EQ(0u, job.ctx->delayedSend);
}

TEST(ConfirmDialog, EscapeDoesNothingEnterSendsAbortEnds) {
    struct Case {
        std::function<void(HWND)> act;
        INT_PTR result;
    } cases[] = {
        {[](HWND dlg) {
             // Escape and an IDCANCEL command both leave the dialog open; only the Enter that
             // follows ends it, with the Send result 1.
             PostKey(dlg, VK_ESCAPE);
             SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
             EXPECT_TRUE(IsWindowVisible(dlg));
             PostKey(dlg, VK_RETURN);
         }, 1},
        {[](HWND dlg) { PostMnemonic(dlg, L'a'); }, 0},
        {[](HWND dlg) { Click(dlg, IDC_CONFIRM_ABORT); }, 0},
    };
    for (const Case& c : cases) {
        TestJob job;
        FillRecipients(job.ctx, 2);
        DialogDriver d;
        d.OnNextDialog(c.act);
        // The mnemonic a and the abort button both end the dialog with 0; Enter ends it with 1.
        EXPECT_EQ(c.result, job.RunConfirm());
        // Each action has to end the dialog by itself, so the driver must count no timeouts.
        EXPECT_EQ(0, d.timeouts);
    }
}

TEST(ConfirmDialog, TheSeparatorPassesTheFocusOn) {
    TestJob job;
    FillRecipients(job.ctx, 1);
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        Click(dlg, IDC_CONFIRM_DELAYED);
        // The separator cannot keep focus. With Tab held it passes focus forward to the minutes,
        // with Shift+Tab back to the hours, and with no key held, as with a click, forward to the
        // minutes.
        HoldKeys({VK_TAB}, true);
        FocusControl(dlg, IDC_CONFIRM_SEPARATOR);
        EXPECT_EQ(IDC_CONFIRM_MINUTE, FocusedId(dlg));
        DWORD start = 0, end = 0;
        // Focus passed on to the minutes selects both of its characters, so typing replaces the
        // whole value.
        SendDlgItemMessageW(dlg, IDC_CONFIRM_MINUTE, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(0u, start);
        EXPECT_EQ(2u, end);
        HoldKeys({VK_SHIFT}, true);
        FocusControl(dlg, IDC_CONFIRM_SEPARATOR);
        EXPECT_EQ(IDC_CONFIRM_HOUR, FocusedId(dlg));
        HoldKeys({VK_TAB, VK_SHIFT}, false);
        FocusControl(dlg, IDC_CONFIRM_SEPARATOR);  // a click: on to the minutes
        EXPECT_EQ(IDC_CONFIRM_MINUTE, FocusedId(dlg));
        Click(dlg, IDC_CONFIRM_SEND);
    });
    EXPECT_EQ(1, job.RunConfirm());
}

}  // namespace
