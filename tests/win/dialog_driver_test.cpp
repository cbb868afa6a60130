// The dialog driver itself, on a message box and an ordinary dialog box.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/win/dialog_driver.h"

namespace {

TEST(DialogDriver, AnswersAndRecordsMessageBoxes) {
    DialogDriver driver;
    driver.AnswerNextMessageBox(IDNO);
    EXPECT_EQ(IDNO, MessageBoxW(nullptr, L"您是否要刪除？", L"刪除", MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(IDCANCEL, MessageBoxW(nullptr, L"x", L"y", MB_OKCANCEL));  // unqueued: the safe answer
    driver.AnswerNextMessageBox(IDYES);
    EXPECT_EQ(IDOK, MessageBoxW(nullptr, L"x", L"y", MB_OK));  // a button the box lacks: its own
    ASSERT_EQ(3u, driver.boxes.size());
    EXPECT_EQ(L"刪除", driver.boxes[0].caption);
    EXPECT_EQ(L"您是否要刪除？", driver.boxes[0].text);
    EXPECT_EQ(UINT(MB_ICONQUESTION), driver.boxes[0].icon);
}

// A dialog from a template in memory, hidden until its loop first has
// nothing to do (no WS_VISIBLE, as the module's dialogs), with one button.
// It keeps itself busy before that first idle moment, as a slow machine
// does; id 100 asks in a message box whether to end.
const UINT kBusy = WM_APP + 1;
const int kAsk = 100;

INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        PostMessageW(dialog, kBusy, 0, 0);
        return TRUE;
    case kBusy:
        Sleep(50);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        if (LOWORD(wParam) == kAsk && MessageBoxW(dialog, L"end?", L"ask", MB_YESNO) == IDYES)
            EndDialog(dialog, IDYES);
        return TRUE;
    }
    return FALSE;
}

INT_PTR RunTestDialog() {
    struct alignas(4) {
        DLGTEMPLATE dialog;
        WORD menu, cls, title;
        alignas(4) DLGITEMTEMPLATE button;
        WORD buttonClass[2], buttonTitle[3], extra;
    } t = {};
    t.dialog.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION;
    t.dialog.cdit = 1;
    t.dialog.cx = 100;
    t.dialog.cy = 50;
    t.button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    t.button.x = 10;
    t.button.y = 10;
    t.button.cx = 40;
    t.button.cy = 14;
    t.button.id = IDOK;
    t.buttonClass[0] = 0xFFFF;
    t.buttonClass[1] = 0x0080;  // button
    t.buttonTitle[0] = L'O';
    t.buttonTitle[1] = L'K';
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &t.dialog, nullptr, TestDialogProc, 0);
}

TEST(DialogDriver, RunsEachActionOnTheShownDialogAndClosesWhatIsLeftOpen) {
    struct Case {
        const char* what;
        std::function<void(HWND)> act;  // null: none queued
        INT_PTR result;
        int timeouts;
    } cases[] = {
        {"ends it", [](HWND d) { Click(d, IDOK); }, IDOK, 0},
        {"leaves it open", [](HWND) {}, kDialogTimedOut, 1},
        {"posts OK and returns", [](HWND d) { PostMessageW(d, WM_COMMAND, IDOK, 0); }, IDOK, 0},
        // The box the posted click opens is answered before the dialog is
        // judged left open.
        {"posts a click that asks", [](HWND d) { PostMessageW(d, WM_COMMAND, kAsk, 0); }, IDYES, 0},
        {"no action", nullptr, kDialogTimedOut, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogDriver driver;
        int leftOpen = 0;
        driver.onLeftOpen = [&](HWND) { ++leftOpen; };
        driver.AnswerNextMessageBox(IDYES);
        bool shown = false;
        if (c.act)
            driver.OnNextDialog([&](HWND d) {
                shown = IsWindowVisible(d) != 0;
                c.act(d);
            });
        EXPECT_EQ(c.result, RunTestDialog());
        EXPECT_EQ(c.act != nullptr, shown) << "the action ran before the dialog was on the screen";
        EXPECT_EQ(c.timeouts, driver.timeouts);
        EXPECT_EQ(c.timeouts, leftOpen);
        EXPECT_EQ(1u, driver.dialogs.size());
    }
}

TEST(DialogDriver, UnplannedDialogsGoToTheirHandler) {
    DialogDriver driver;
    std::vector<HWND> seen;
    driver.unplanned = [&](HWND d) {
        seen.push_back(d);
        EXPECT_FALSE(driver.IsNested(d));
        Click(d, IDOK);
    };
    EXPECT_EQ(IDOK, RunTestDialog());
    EXPECT_EQ(IDOK, RunTestDialog());
    EXPECT_EQ(2u, seen.size());
    EXPECT_EQ(0, driver.timeouts);
}

}  // namespace
