// The layout of the account dialogs 103 (both forms), 105, 107 and 700:
// visible controls inside the dialog and apart, captions not cut.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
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

// The check walks the dialog's children in z-order and only looks at visible ones. Each must sit
// inside the client area. Its caption must fit, leaving room for a radio or check glyph (20) or a
// group box frame (16). Apart from group boxes, no two may intersect. At least four controls must
// be checked.
void CheckLayout(HWND d, const char* name) {
    RECT client;
    GetClientRect(d, &client);
    struct Shown {
        int id;
        RECT r;
    };
    std::vector<Shown> shown;
    for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        LONG style = GetWindowLongW(c, GWL_STYLE);
        // It reads the control's own WS_VISIBLE bit and not IsWindowVisible, so the result does
        // not depend on whether the dialog itself has been shown yet.
        if (!(style & WS_VISIBLE)) continue;
        int id = GetDlgCtrlID(c);
        RECT r;
        GetWindowRect(c, &r);
        // Two points map the rectangle's corners from screen coordinates into the dialog's client
        // coordinates, so they compare with GetClientRect.
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
            << name << ": control " << id << " leaves the dialog";
        wchar_t cls[16];
        GetClassNameW(c, cls, 16);
        bool button = _wcsicmp(cls, L"Button") == 0;
        // The low four style bits hold a button's kind, so the group box test compares only those
        // bits.
        bool groupBox = button && (style & 0x0F) == BS_GROUPBOX;
        // Edit controls are left out because their text is input, not a caption.
        if (_wcsicmp(cls, L"Edit") != 0 && GetWindowTextLengthW(c) > 0) {
            LONG room = r.right - r.left;
            if (button && ((style & 0x0F) == BS_AUTORADIOBUTTON || (style & 0x0F) == BS_AUTOCHECKBOX)) room -= 20;
            if (groupBox) room -= 16;
            EXPECT_LE(CaptionWidth(c), room) << name << ": caption of " << id << " is cut";
        }
        // A group box encloses its buttons, so it is kept out of the overlap list entirely, on
        // both sides of the comparison.
        if (groupBox) continue;  // it holds its buttons
        for (const Shown& o : shown) {
            RECT overlap;
            if (IntersectRect(&overlap, &r, &o.r))
                ADD_FAILURE() << name << ": controls " << id << " and " << o.id << " overlap";
        }
        shown.push_back({id, r});
    }
    // The floor of four catches a dialog whose controls were all hidden or never created.
    EXPECT_GE(shown.size(), 4u) << name;
}

TEST(AccountLayout, VisibleControlsFitAndDoNotOverlap) {
    // The phonebook only needs the group Team, which is selected in the owner list for the group
    // view.
    TestPhonebook book(kPhonebookHeader + GroupBytes("Team", {{"Anna", "1"}}));
    FaxContext* ctx = book.NewContext();
    OwnerWindow owner(601, {{L"Anna <1>", 1}, {L"[Team]", 2}});
    owner.Select(L"[Team]");
    ctx->workingEntry = ctx->defaultEntry;
    ctx->workingAccount.flag = 601;
    struct Case {
        const char* name;
        int resource;
        DLGPROC proc;
        HWND owner;
        FaxContext* ctx;
    } cases[] = {
        {"103 edit form", IDD_ACCOUNT, EditDBInfoDlgProc, owner.window(), ctx},
        {"103 read-only form", IDD_ACCOUNT, ShowDBInfoDlgProc, nullptr, ctx},
        {"105", IDD_NEW_ACCOUNT, NewEntryDlgProc, nullptr, nullptr},
        {"107", IDD_GROUP, EditDBGrpDlgProc, owner.window(), ctx},
        {"700", IDD_GROUP_VIEW, ShowDBGrpDlgProc, owner.window(), ctx},
    };
    for (const Case& c : cases) {
        DialogDriver d;
        d.OnNextDialog([&](HWND dlg) {
            CheckLayout(dlg, c.name);
            // Ending with IDCANCEL right after the check makes every case return the same result,
            // whatever its dialog procedure would do on OK.
            EndDialog(dlg, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, RunDialog(c.resource, c.owner, c.proc, c.ctx)) << c.name;
        EXPECT_EQ(0, d.timeouts);
    }
    // The context from NewContext is released with free once every dialog has run.
    free(ctx);
}

}  // namespace
