// Dialog 1080: its states, what OK and Cancel store, and the preview that
// the dialog draws through the subclassed picture frame.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "cover/win/cover_sheet.h"
#include "job_fixture.h"

namespace {

// Runs dialog IDD_COVER_SETUP modally with no owner and the job's context, and returns the id that
// the driven click ended it with. In these tests that is IDOK or IDCANCEL.
INT_PTR RunCoverSetup(TestJob& job) { return RunDialog(IDD_COVER_SETUP, nullptr, CoverSetupDlgProc, job.ctx); }

TEST(CoverSetup, FreshCallShowsTheDefaults) {
    // Both paper defaults are tried. With kFaxFlagLetterPaper set, the paper combo must open on
    // its second item (index 1); without it, on the first.
    for (DWORD flags : {DWORD(kFaxFlagOfferCover), DWORD(kFaxFlagOfferCover | kFaxFlagLetterPaper)}) {
        TestJob job(flags, true);
        DialogDriver d;
        d.OnNextDialog([&](HWND dlg) {
            EXPECT_EQ(L"", GetText(dlg, IDC_COVER_NOTE));
            EXPECT_TRUE(IsChecked(dlg, IDC_COVER_SHOW_RECIPIENTS));
            EXPECT_TRUE(IsChecked(dlg, IDC_COVER_ALL_RECIPIENTS));
            EXPECT_FALSE(IsChecked(dlg, IDC_COVER_CUSTOM_RECIPIENTS));
            EXPECT_TRUE(IsEnabled(dlg, IDC_COVER_ALL_RECIPIENTS));
            EXPECT_FALSE(IsEnabled(dlg, IDC_COVER_CUSTOM_TEXT));
            EXPECT_FALSE(IsChecked(dlg, IDC_COVER_SHOW_SENDER));
            EXPECT_FALSE(IsEnabled(dlg, IDC_COVER_SENDER));
            EXPECT_EQ((std::vector<std::wstring>{L"A4(210x297mm)", L"8.5x11\""}), ComboItems(dlg, IDC_COVER_PAPER));
            EXPECT_EQ(flags & kFaxFlagLetterPaper ? 1 : 0, ComboSelection(dlg, IDC_COVER_PAPER));
            // The preview control's window procedure must already be uiCoverDrawProc when the
            // dialog is shown, because the preview is painted through that subclass.
            EXPECT_EQ(reinterpret_cast<LONG_PTR>(uiCoverDrawProc),
                      GetWindowLongPtrW(GetDlgItem(dlg, IDC_COVER_PREVIEW), GWLP_WNDPROC));
            Click(dlg, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, RunCoverSetup(job));
        // The driver counts a timeout for each dialog its action left open, so zero shows that the
        // Cancel click really ended the dialog.
        EXPECT_EQ(0, d.timeouts);
    }
}

TEST(CoverSetup, EnablingFollowsTheChoices) {
    TestJob job(kFaxFlagOfferCover, true);
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        // The custom text is editable only while its radio button is checked and the recipients
        // are shown. The clicks below walk each state of that rule.
        Click(dlg, IDC_COVER_CUSTOM_RECIPIENTS);
        EXPECT_TRUE(IsEnabled(dlg, IDC_COVER_CUSTOM_TEXT));
        Click(dlg, IDC_COVER_SHOW_RECIPIENTS);  // off
        for (int id : {IDC_COVER_ALL_RECIPIENTS, IDC_COVER_CUSTOM_RECIPIENTS, IDC_COVER_CUSTOM_TEXT})
            EXPECT_FALSE(IsEnabled(dlg, id)) << id;
        // Switching the recipients back on restores the earlier radio choice, so the custom text
        // is enabled again while the custom radio stays checked.
        Click(dlg, IDC_COVER_SHOW_RECIPIENTS);  // on again: the custom text with its radio button
        for (int id : {IDC_COVER_ALL_RECIPIENTS, IDC_COVER_CUSTOM_RECIPIENTS, IDC_COVER_CUSTOM_TEXT})
            EXPECT_TRUE(IsEnabled(dlg, id)) << id;
        Click(dlg, IDC_COVER_ALL_RECIPIENTS);
        EXPECT_FALSE(IsEnabled(dlg, IDC_COVER_CUSTOM_TEXT));
        Click(dlg, IDC_COVER_SHOW_SENDER);
        EXPECT_TRUE(IsEnabled(dlg, IDC_COVER_SENDER));
        Click(dlg, IDC_COVER_SHOW_SENDER);
        EXPECT_FALSE(IsEnabled(dlg, IDC_COVER_SENDER));
        // Limits: 31 characters of custom text, 2560 of note.
        Paste(dlg, IDC_COVER_CUSTOM_TEXT, std::wstring(40, L'x').c_str());
        EXPECT_EQ(31u, GetText(dlg, IDC_COVER_CUSTOM_TEXT).size());
        // The note's limit counts UTF-16 characters, not bytes: 2600 copies of a CJK character are
        // cut to 2560.
        Paste(dlg, IDC_COVER_NOTE, std::wstring(2600, L'傳').c_str());
        EXPECT_EQ(2560u, GetText(dlg, IDC_COVER_NOTE).size());
        Click(dlg, IDCANCEL);
    });
    RunCoverSetup(job);
    EXPECT_EQ(0, d.timeouts);
}

TEST(CoverSetup, OkStoresTheDialogCancelDoesNot) {
    TestJob job(kFaxFlagOfferCover, true);
    DialogDriver d;
    // The custom text chosen, then the recipients switched off; sender shown; a note.
    d.OnNextDialog([](HWND dlg) {
        Click(dlg, IDC_COVER_CUSTOM_RECIPIENTS);
        SetText(dlg, IDC_COVER_CUSTOM_TEXT, L"全體同仁");
        Click(dlg, IDC_COVER_SHOW_RECIPIENTS);
        Click(dlg, IDC_COVER_SHOW_SENDER);
        SetText(dlg, IDC_COVER_NOTE, L"請回電\r\n謝謝");
        Click(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, RunCoverSetup(job));
    // OK writes to both the context and the job's cover record. With the recipients hidden, both
    // the context flag and the record's recipientDisplay are 0.
    EXPECT_EQ(0u, job.ctx->coverShowRecipients);
    EXPECT_EQ(0, job.cover.recipientDisplay);
    EXPECT_EQ(1u, job.ctx->coverRecipientMode);  // kept for the next opening
    EXPECT_STREQ(L"全體同仁", job.ctx->coverRecipientText);
    EXPECT_EQ(1u, job.ctx->coverShowSender);
    EXPECT_EQ(1, job.cover.showSender);
    EXPECT_STREQ(L"請回電\r\n謝謝", job.ctx->coverNote);

    // Reopened: the same choices; the custom text chosen with an empty text.
    d.OnNextDialog([](HWND dlg) {
        EXPECT_FALSE(IsChecked(dlg, IDC_COVER_SHOW_RECIPIENTS));
        EXPECT_TRUE(IsChecked(dlg, IDC_COVER_CUSTOM_RECIPIENTS));
        // The custom radio is still checked, but its edit is disabled because the recipients
        // checkbox is off.
        EXPECT_FALSE(IsEnabled(dlg, IDC_COVER_CUSTOM_TEXT));
        EXPECT_TRUE(IsEnabled(dlg, IDC_COVER_SENDER));
        EXPECT_EQ(L"請回電\r\n謝謝", GetText(dlg, IDC_COVER_NOTE));
        // Turning the recipients on with the custom radio checked gives recipientDisplay 2, even
        // though the custom text is emptied and stored as an empty string.
        Click(dlg, IDC_COVER_SHOW_RECIPIENTS);
        SetText(dlg, IDC_COVER_CUSTOM_TEXT, L"");
        Click(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, RunCoverSetup(job));
    EXPECT_EQ(2, job.cover.recipientDisplay);
    EXPECT_STREQ(L"", job.ctx->coverRecipientText);

    // Letter paper, painted, then Cancel: only the record's paper size has moved.
    d.OnNextDialog([](HWND dlg) {
        ShowWindow(dlg, SW_SHOWNORMAL);  // as the dialog manager does once the queue is idle
        UpdateWindow(dlg);
        SelectComboItem(dlg, IDC_COVER_PAPER, 1);
        // Forces the preview to paint after the paper change, so the drawing path runs on letter
        // paper before Cancel.
        UpdateWindow(GetDlgItem(dlg, IDC_COVER_PREVIEW));
        Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, RunCoverSetup(job));
    EXPECT_EQ(0u, job.ctx->coverPaperSize);
    EXPECT_EQ(1, job.cover.paperSize);
    // The other record fields keep what the last OK stored.
    EXPECT_EQ(2, job.cover.recipientDisplay);

    d.OnNextDialog([](HWND dlg) {
        SelectComboItem(dlg, IDC_COVER_PAPER, 1);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, RunCoverSetup(job));
    // This time OK carries the letter choice into the context as well, so the context and the
    // record agree at 1.
    EXPECT_EQ(1u, job.ctx->coverPaperSize);
    EXPECT_EQ(1, job.cover.paperSize);
    EXPECT_EQ(0, d.timeouts);
}

TEST(CoverSetup, SenderButtonOpensTheSenderDialog) {
    TestJob job(kFaxFlagOfferCover, true);
    // Showing the sender must be on beforehand, since the sender button is disabled otherwise (see
    // the enabling test).
    job.ctx->coverShowSender = 1;
    DialogDriver d;
    d.OnNextDialog([](HWND dlg) {
        Click(dlg, IDC_COVER_SENDER);
        Click(dlg, IDCANCEL);
    });
    d.OnNextDialog([](HWND dlg) {
        SetText(dlg, IDC_SENDER_NAME, L"陳大文");
        Click(dlg, IDOK);
    });
    // The sender dialog stores the name on its own OK, so the name reaches the context even though
    // the set-up is then cancelled.
    RunCoverSetup(job);
    ASSERT_EQ(2u, d.dialogs.size());
    // The driver records dialogs in the order they appear; index 1 is the sender dialog opened
    // from the set-up.
    EXPECT_EQ(L"發信方資料", d.dialogs[1].caption);
    EXPECT_STREQ(L"陳大文", job.ctx->senderName);
}

// ---- the preview --------------------------------------------------------

// A 32-bit top-down bitmap selected into a memory surface.
struct MemoryBitmap {
    // The memory DC holds the DIB selected into it, and old is what must be selected back before
    // deletion.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    // Points into the pixel memory owned by the DIB section; it is valid only while bitmap lives.
    uint32_t* bits = nullptr;
    int width, height;
    MemoryBitmap(int w, int h) : width(w), height(h) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // A negative height makes the DIB top-down, so row y starts at bits[y * width], as At
        // reads it.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~MemoryBitmap() {
        // The original object is selected back first, because a bitmap still selected into a DC
        // cannot be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const {
        // Flushes batched GDI drawing so that it has reached the bits before they are read.
        GdiFlush();
        uint32_t p = bits[y * width + x];
        // A 32-bit BI_RGB pixel is 0x00RRGGBB with blue in the low byte, so the channels are
        // reordered into a COLORREF. For example, 0x00FF8000 gives RGB(255,128,0).
        return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
    }
    bool Ink(int x, int y) const {
        COLORREF c = At(x, y);
        // A pixel is ink when its channels sum below 240. The frame's grey (128 * 3 = 384) and
        // white are not ink; black text is.
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 80;
    }
};

// Lays out the preview texts with the font from ChooseCoverFont, selected into a memory DC.
// Returns an empty vector when no font is chosen.
std::vector<PlacedText> PreviewTexts(HWND dlg, FaxContext* ctx) {
    std::vector<PlacedText> placed;
    LOGFONTW chosen;
    if (!ChooseCoverFont(120, 1.0, 75, &chosen)) return placed;
    HFONT font = CreateFontIndirectW(&chosen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    LayoutPreviewTexts(ModuleInstance(), dlg, dc, ctx, &placed);
    // The old object is restored before the DC is deleted, and the font is deleted only after it
    // is no longer selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return placed;
}

// Draws the page as the preview does and checks that the ink stands on
// the lines of the layout: every row with ink lies in a line band
// [y, y + 15), every non-empty text has ink in its band, from x 37 on.
void ExpectInkOnTheLines(HWND dlg, FaxContext* ctx, int paper, const std::vector<PlacedText>& placed) {
    // The surface is given the preview's page size for this paper, so the layout's coordinates
    // index it directly.
    const RECT page = {0, 0, CoverPageWidth(paper), CoverPageHeight(paper)};
    MemoryBitmap surface(page.right, page.bottom);
    ASSERT_EQ(1, DrawPageBackground(surface.dc, &page, paper));
    ASSERT_EQ(1, DrawCoverTexts(ModuleInstance(), GetDlgItem(dlg, IDC_COVER_PREVIEW), surface.dc, &page, ctx));
    // Marks each row covered by a layout line. For example, a text at y 75 marks rows 75 to 89,
    // one line step of 15.
    std::vector<bool> band(page.bottom, false);
    for (const PlacedText& t : placed)
        for (int y = t.y; y < t.y + kCoverLineStep && y < page.bottom; ++y) band[y] = true;
    // Only the leftmost ink pixel of each row is judged, then break moves on to the next row. One
    // check per row covers both the band and the kCoverLeft margin.
    for (int y = 0; y < page.bottom; ++y)
        for (int x = 0; x < page.right; ++x)
            if (surface.Ink(x, y)) {
                EXPECT_TRUE(band[y]) << "ink off the lines at " << x << "," << y;
                EXPECT_GE(x, kCoverLeft) << "ink left of the margin at " << x << "," << y;
                break;
            }
    // Each non-empty text must leave ink within 30 pixels of the margin inside its band. Empty
    // texts are skipped because they draw nothing.
    for (const PlacedText& t : placed) {
        if (t.text.empty()) continue;
        bool inked = false;
        for (int y = t.y; y < t.y + kCoverLineStep && !inked; ++y)
            for (int x = kCoverLeft; x < kCoverLeft + 30 && !inked; ++x) inked = surface.Ink(x, y);
        EXPECT_TRUE(inked) << "no ink for the line at y " << t.y;
    }
}

struct Expected {
    int y;
    const wchar_t* text;
};

void ExpectPlaced(const std::vector<PlacedText>& placed, std::initializer_list<Expected> want) {
    // ASSERT returns on a count mismatch, so placed[i] below is never read past the end.
    ASSERT_EQ(want.size(), placed.size());
    size_t i = 0;
    for (const Expected& w : want) {
        EXPECT_EQ(kCoverLeft, placed[i].x) << i;
        EXPECT_EQ(w.y, placed[i].y) << i;
        EXPECT_EQ(std::wstring(w.text), placed[i].text) << i;
        ++i;
    }
}

TEST(CoverPreview, TheDialogFontsSubstituteIsUsed) {
    // As on a Traditional Chinese system: "MS Shell Dlg" stands for PMingLiU,
    // an installed family.
    LOGFONTW font;
    ASSERT_EQ(1, ChooseCoverFont(120, 1.0, 75, &font));
    EXPECT_STREQ(L"PMingLiU", font.lfFaceName);
    EXPECT_EQ(-13, font.lfHeight);
    EXPECT_EQ(FW_NORMAL, font.lfWeight);
    EXPECT_EQ(0, FindFontFamily(L"pmingliu", &font));  // exact names only
}

TEST(CoverPreview, BlocksAtThePagesCoordinates) {
    TestJob job(kFaxFlagOfferCover, true);
    wcscpy(job.ctx->senderFax, L"02-1234");
    job.ctx->coverShowSender = 1;
    job.ctx->recipientCount = 2;
    strcpy(job.ctx->recipients[0].name, "Ann");
    strcpy(job.ctx->recipients[1].name, "\xA4\xFD\xA4\x70\xA9\xFA");  // 王小明
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        // The layout is given the open dialog, so the note typed here counts before any OK.
        SetText(dlg, IDC_COVER_NOTE, L"第一行\r\n第二行");
        std::vector<PlacedText> placed = PreviewTexts(dlg, job.ctx);
        // Lines inside a block step by 15, and blocks are 22 apart (90 to 112, 127 to 149). Each
        // name is followed by "; ", and the note splits at line feeds, leaving "\r" on the first
        // line.
        ExpectPlaced(placed, {{75, L"由:"}, {90, L"傳真: 02-1234"}, {112, L"至:"}, {127, L"Ann; 王小明; "},
                              {149, L"備註:"}, {164, L"第一行\r"}, {179, L"第二行"}});
        ExpectInkOnTheLines(dlg, job.ctx, 0, placed);

        // Without the sender block the recipients start the page; a note of
        // blanks draws nothing, not even its label.
        Click(dlg, IDC_COVER_SHOW_SENDER);
        SetText(dlg, IDC_COVER_NOTE, L"     ");
        // Letter paper is selected so the ink check also runs on paper 1's page size.
        SelectComboItem(dlg, IDC_COVER_PAPER, 1);
        placed = PreviewTexts(dlg, job.ctx);
        ExpectPlaced(placed, {{75, L"至:"}, {90, L"Ann; 王小明; "}});
        ExpectInkOnTheLines(dlg, job.ctx, 1, placed);
        Click(dlg, IDCANCEL);
    });
    RunCoverSetup(job);
    EXPECT_EQ(0, d.timeouts);
}

TEST(CoverPreview, FiftyLongNamesStopAfter25Lines) {
    TestJob job(kFaxFlagOfferCover, true);
    job.ctx->recipientCount = kMaxRecipients;
    for (int i = 0; i < kMaxRecipients; ++i) {
        RecipientEntry& e = job.ctx->recipients[i];
        for (int k = 0; k < 15; ++k) memcpy(e.name + 2 * k, "\xB6\xC7", 2);  // 傳 x 15: 30 bytes
    }
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        SetText(dlg, IDC_COVER_NOTE, L"note");
        std::vector<PlacedText> placed = PreviewTexts(dlg, job.ctx);
        // 28 entries: the recipients label, 25 name lines, the note label and the single note
        // line.
        ASSERT_EQ(1u + 25u + 2u, placed.size());
        // Two names to a line: every line ends at a "; " boundary.
        for (int i = 1; i <= 25; ++i) {
            EXPECT_EQ(75 + 15 * i, placed[i].y);
            // Lines before the last end in ";" with nothing after it; only the last line keeps the
            // trailing "; ".
            EXPECT_EQ(i < 25 ? L";" : L"; ", placed[i].text.substr(placed[i].text.find_last_of(L';')));
            EXPECT_EQ(L'傳', placed[i].text.front()) << i;
        }
        EXPECT_EQ(L"備註:", placed[26].text);
        // The note label follows the last name line by a block gap of 22: 450 + 22 = 472.
        EXPECT_EQ(75 + 15 * 25 + 22, placed[26].y);
        ExpectInkOnTheLines(dlg, job.ctx, 0, placed);
        Click(dlg, IDCANCEL);
    });
    RunCoverSetup(job);
}

TEST(CoverPreview, PagePicturesWithTheirFrame) {
    const COLORREF grey = RGB(128, 128, 128), white = RGB(255, 255, 255);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    struct Case {
        int paper, id, bw, bh, drawnW, drawnH;
    } cases[] = {{0, IDB_COVER_A4, 113, 158, 612, 856}, {1, IDB_COVER_LETTER, 116, 148, 637, 812}};
    for (const Case& c : cases) {
        // The bitmap itself: 1 pixel of frame left and top, 3 right and bottom.
        HBITMAP picture = LoadBitmapW(ModuleInstance(), MAKEINTRESOURCEW(c.id));
        ASSERT_NE(nullptr, picture);
        BITMAP shape;
        GetObjectW(picture, sizeof shape, &shape);
        EXPECT_EQ(c.bw, shape.bmWidth);
        EXPECT_EQ(c.bh, shape.bmHeight);
        // The resource is copied into a 32-bit top-down surface so that At can read its pixels
        // whatever the resource's own format.
        MemoryBitmap raw(c.bw, c.bh);
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(source, picture);
        BitBlt(raw.dc, 0, 0, c.bw, c.bh, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        DeleteObject(picture);
        const int midX = c.bw / 2, midY = c.bh / 2;
        EXPECT_EQ(grey, raw.At(0, midY));
        EXPECT_EQ(white, raw.At(1, midY));
        EXPECT_EQ(grey, raw.At(midX, 0));
        EXPECT_EQ(white, raw.At(midX, 1));
        // The right and bottom frames are 3 pixels wide: columns bw-1 to bw-3 are grey, and bw-4
        // is white again.
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(grey, raw.At(c.bw - k, midY)) << k;
            EXPECT_EQ(grey, raw.At(midX, c.bh - k)) << k;
        }
        EXPECT_EQ(white, raw.At(c.bw - 4, midY));
        EXPECT_EQ(white, raw.At(midX, c.bh - 4));

        // On the page: stretched to its drawn size over the button face.
        const RECT page = {0, 0, CoverPageWidth(c.paper), CoverPageHeight(c.paper)};
        MemoryBitmap surface(page.right, page.bottom);
        ASSERT_EQ(1, DrawPageBackground(surface.dc, &page, c.paper));
        const int x = c.drawnW / 2, y = c.drawnH / 2;
        EXPECT_EQ(grey, surface.At(0, y));
        EXPECT_EQ(grey, surface.At(x, 0));
        EXPECT_EQ(white, surface.At(x, y));
        EXPECT_EQ(grey, surface.At(c.drawnW - 1, y));
        EXPECT_EQ(grey, surface.At(x, c.drawnH - 1));
        // Past the drawn size, the page shows COLOR_BTNFACE. This is checked only where the page
        // is larger than the drawn picture.
        if (c.drawnW < page.right) EXPECT_EQ(face, surface.At(c.drawnW, y));
        if (c.drawnH < page.bottom) EXPECT_EQ(face, surface.At(x, c.drawnH));
        // Twenty pixels in from the drawn right edge is still inside the white sheet, past the
        // stretched frame.
        EXPECT_EQ(white, surface.At(c.drawnW - 20, y));
    }
}

}  // namespace
